# SPDX-License-Identifier: AGPL-3.0-or-later
# Installing and packaging: what `cmake --install` puts where (the FHS layout
# below the prefix, /usr in the package), and the Debian package that CPack's
# DEB generator makes from it (scripts/package.sh). Included last by the root
# CMakeLists.txt, once every program target exists.
#
# The version lives in the project() call only; the package, the man pages,
# the AppStream file and every program's --version take it from there.
include(GNUInstallDirs)

# FOLVARA_RELEASE_DATE and its other forms come from the root CMakeLists.txt.
# FOLVARA_HOMEPAGE_URL comes from res/CMakeLists.txt.
set(FOLVARA_SCREENSHOT_URL "${FOLVARA_HOMEPAGE_URL}screenshot.png" CACHE STRING
    "Where software centres fetch docs/screenshot.png from")
set(FOLVARA_MAINTAINER "Vantrelle <folvara@vantrelle.example>" CACHE STRING
    "The package's maintainer, name and mail address")

# Directories get the usual 0755 whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The programs. The window program finds its skin at ../share/folvara/skin
# (a "Skin" folder beside it, as in the build tree, comes first), and the
# user guide at ../share/folvara/.
#
# The engine, with MuPDF inside, is one private library that both programs
# load from /usr/lib/<triplet>/folvara, found through their RUNPATH relative
# to where they lie ($ORIGIN), so an unpacked or relocated copy works too.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(FOLVARA_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/folvara)
else()
  set(FOLVARA_PRIVATE_LIBDIR lib/folvara)
endif()
file(RELATIVE_PATH _bin_to_private /${CMAKE_INSTALL_BINDIR} /${FOLVARA_PRIVATE_LIBDIR})
foreach(_program folvara folvara-cli mobibuild)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(_program folvara folvara-cli)
  if(TARGET ${_program})
    set_target_properties(${_program} PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_private}")
  endif()
endforeach()
if(TARGET folvara_engine)
  # A library is read, never run: no execute bits.
  install(TARGETS folvara_engine LIBRARY DESTINATION ${FOLVARA_PRIVATE_LIBDIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
if(TARGET folvara)
  # The SVG sources the toolbar draws from, and their PNG renderings.
  file(GLOB _skin_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/skin/*.png ${CMAKE_SOURCE_DIR}/skin/*.svg)
  install(FILES ${_skin_pictures} DESTINATION ${CMAKE_INSTALL_DATADIR}/folvara/skin)
  install(FILES ${CMAKE_SOURCE_DIR}/res/UserGuide.html DESTINATION ${CMAKE_INSTALL_DATADIR}/folvara)
endif()
# The translation catalogues of the window and the command line.
install(FILES ${FOLVARA_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/folvara/translations)

# Desktop integration: the menu entry, the icon at its sizes and the AppStream
# file, all named after the application's id.
set(_generated ${CMAKE_BINARY_DIR}/share)
configure_file(${CMAKE_SOURCE_DIR}/res/com.vantrelle.Folvara.metainfo.xml.in
               ${_generated}/metainfo/com.vantrelle.Folvara.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/res/com.vantrelle.Folvara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_generated}/metainfo/com.vantrelle.Folvara.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/res/svg/folvara.svg DESTINATION ${_icons}/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/res/folvara.png DESTINATION ${_icons}/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/res/folvara-48.png DESTINATION ${_icons}/48x48/apps RENAME folvara.png)

# Man pages (docs/man/*.scd) and the package's changelog, made at build time
# and compressed as Debian wants them.
find_program(SCDOC_EXECUTABLE scdoc)
set(_compressed_docs)
function(folvara_compressed_doc source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -DSCDOC=${ARGN}
            -DPROJECT_VERSION=${PROJECT_VERSION} -DFOLVARA_MAINTAINER=${FOLVARA_MAINTAINER}
            -DFOLVARA_RELEASE_DATE_RFC2822=${FOLVARA_RELEASE_DATE_RFC2822} -DSOURCE_DATE_EPOCH=${FOLVARA_RELEASE_EPOCH}
            -P ${CMAKE_SOURCE_DIR}/cmake/CompressedDoc.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/CompressedDoc.cmake VERBATIM)
  set(_compressed_docs ${_compressed_docs} ${output} PARENT_SCOPE)
endfunction()

if(SCDOC_EXECUTABLE)
  foreach(_page folvara folvara-cli mobibuild)
    folvara_compressed_doc(${CMAKE_SOURCE_DIR}/docs/man/${_page}.1.scd ${_generated}/man/man1/${_page}.1.gz
                           ${SCDOC_EXECUTABLE})
    install(FILES ${_generated}/man/man1/${_page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "scdoc not found (Debian package scdoc): no man pages")
endif()

set(_package_docs ${CMAKE_INSTALL_DATADIR}/doc/folvara)
folvara_compressed_doc(${CMAKE_SOURCE_DIR}/docs/package/changelog.in ${_generated}/doc/folvara/changelog.gz)
add_custom_target(folvara_docs ALL DEPENDS ${_compressed_docs})
# Everything the install rules take from the build, for building just that
# (scripts/package.sh): add a target here with its install rule.
add_custom_target(folvara_installed DEPENDS folvara_docs folvara_translations)
foreach(_program folvara folvara-cli mobibuild folvara_engine)
  if(TARGET ${_program})
    add_dependencies(folvara_installed ${_program})
  endif()
endforeach()
install(FILES ${_generated}/doc/folvara/changelog.gz ${CMAKE_SOURCE_DIR}/docs/package/copyright
        DESTINATION ${_package_docs})

# The Debian package: build/folvara_VERSION_ARCH.deb from `cpack -G DEB`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folvara)
set(CPACK_PACKAGE_VENDOR Vantrelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FOLVARA_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert PDF, XPS and CBZ documents into Kindle e-books")
# The extended description under the summary; CPack indents it and writes
# an empty line as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Folvara batch-converts PDF documents, and also XPS, OpenXPS and CBZ files,
into e-books for Kindle readers: MOBI files to copy over USB (with a MOBI 6
part for older Kindles and a KF8 part for newer ones), or EPUB files for
Send to Kindle. The text keeps its fonts, sizes and colours, and the
pictures of every page come along.
.
The package holds the window program folvara, the batch converter
folvara-cli and the MOBI builder mobibuild, which turns any OPF 2.0 package
into a MOBI book.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FOLVARA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FOLVARA_HOMEPAGE_URL})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends comes from the shared libraries the programs link (dpkg-shlibdeps);
# MuPDF is linked statically into the engine library, which the package
# carries itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Where dpkg-shlibdeps finds the engine library, the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# Qt's own texts (the standard buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# xz packs MuPDF's fonts a quarter smaller than gzip.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
