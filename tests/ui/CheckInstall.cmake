# Installs the build into a fresh folder and checks what lands there: the
# three programs (each naming the project's version), the window program's
# "Skin" folder beside it, the user guide, the desktop entry, the icons, the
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
    bin/Skin/add_pdf.png bin/Skin/Remove.png bin/Skin/RemoveAll.png bin/Skin/Convert_to_kindle.png
    bin/Skin/Setting.png bin/Skin/Output.png bin/Skin/Cancel.png
    bin/Skin/add_pdf.svg bin/Skin/Remove.svg bin/Skin/RemoveAll.svg bin/Skin/Convert_to_kindle.svg
    bin/Skin/Setting.svg bin/Skin/Output.svg bin/Skin/Cancel.svg
    share/folvara/UserGuide.html
    share/applications/com.vantrelle.Folvara.desktop
    share/metainfo/com.vantrelle.Folvara.metainfo.xml
    share/icons/hicolor/scalable/apps/folvara.svg
    share/icons/hicolor/256x256/apps/folvara.png
    share/icons/hicolor/48x48/apps/folvara.png
    share/man/man1/folvara.1.gz share/man/man1/folvara-cli.1.gz share/man/man1/mobibuild.1.gz
    share/doc/folvara/copyright share/doc/folvara/changelog.gz
    share/lintian/overrides/folvara)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/com.vantrelle.Folvara.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=folvara %F")
  message(FATAL_ERROR "desktop entry runs '${exec}'")
endif()

# One version everywhere: each installed program and the AppStream release.
foreach(program folvara folvara-cli mobibuild)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version RESULT_VARIABLE result OUTPUT_VARIABLE output
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${program} ${VERSION}")
    message(FATAL_ERROR "${program} --version: status ${result}, '${output}' instead of '${program} ${VERSION}'")
  endif()
endforeach()
file(READ ${PREFIX}/share/metainfo/com.vantrelle.Folvara.metainfo.xml metainfo)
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
