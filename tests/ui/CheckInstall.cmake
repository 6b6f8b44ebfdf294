# SPDX-License-Identifier: AGPL-3.0-or-later
# Installs the build into a fresh folder and checks what lands there: the
# three programs (each naming the project's version), the window program's
# skin under share/folvara/skin, the user guide, the desktop entry, the icons, the
# AppStream file, the man pages and the package documents.
# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component Unspecified
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(expected
    bin/folvara bin/folvara-cli bin/mobibuild
    share/folvara/skin/add_pdf.png share/folvara/skin/Remove.png share/folvara/skin/RemoveAll.png
    share/folvara/skin/Convert_to_kindle.png share/folvara/skin/Setting.png share/folvara/skin/Output.png
    share/folvara/skin/Cancel.png share/folvara/skin/add_pdf.svg share/folvara/skin/Remove.svg
    share/folvara/skin/RemoveAll.svg share/folvara/skin/Convert_to_kindle.svg share/folvara/skin/Setting.svg
    share/folvara/skin/Output.svg share/folvara/skin/Cancel.svg
    share/folvara/UserGuide.html share/folvara/translations/folvara_de.qm
    share/applications/com.vantrelle.Folvara.desktop
    share/metainfo/com.vantrelle.Folvara.metainfo.xml
    share/icons/hicolor/scalable/apps/folvara.svg
    share/icons/hicolor/256x256/apps/folvara.png
    share/icons/hicolor/48x48/apps/folvara.png
    share/man/man1/folvara.1.gz share/man/man1/folvara-cli.1.gz share/man/man1/mobibuild.1.gz
    share/doc/folvara/copyright share/doc/folvara/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
# The engine library, where the programs' RUNPATH leads.
file(GLOB engine_library ${PREFIX}/lib/*/folvara/libfolvara-engine.so ${PREFIX}/lib/folvara/libfolvara-engine.so)
if(NOT engine_library)
  message(FATAL_ERROR "not installed: lib/<triplet>/folvara/libfolvara-engine.so")
endif()
# Nothing but programs in bin/.
if(EXISTS ${PREFIX}/bin/Skin)
  message(FATAL_ERROR "a Skin folder is installed in bin/")
endif()
file(STRINGS ${PREFIX}/share/applications/com.vantrelle.Folvara.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=folvara %F")
  message(FATAL_ERROR "desktop entry runs '${exec}'")
endif()

# One version everywhere: each installed program and the AppStream release.
foreach(program folvara folvara-cli mobibuild)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version RESULT_VARIABLE result OUTPUT_VARIABLE output
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The first line names the version; lines under it may state the licence.
  string(REGEX REPLACE "\n.*" "" output "${output}")
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${program} ${VERSION}")
    message(FATAL_ERROR "${program} --version: status ${result}, '${output}' instead of '${program} ${VERSION}'")
  endif()
endforeach()
file(READ ${PREFIX}/share/metainfo/com.vantrelle.Folvara.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>AGPL-3.0-or-later</project_license>")
  message(FATAL_ERROR "the AppStream file states no AGPL-3.0-or-later licence")
endif()
if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
  message(FATAL_ERROR "the AppStream file names no release ${VERSION}")
endif()
# "Open with" offers the program for every kind of document it reads.
file(STRINGS ${PREFIX}/share/applications/com.vantrelle.Folvara.desktop mime REGEX "^MimeType=")
# file(STRINGS) escapes the semicolons; commas keep the list one string.
string(REPLACE "\\;" "," mime "${mime}")
string(REPLACE "MimeType=" "," mime "${mime}")
foreach(type application/pdf application/vnd.ms-xpsdocument application/oxps application/vnd.comicbook+zip)
  string(FIND "${mime}" ",${type}," found)
  if(found EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks the MIME type ${type}: '${mime}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
