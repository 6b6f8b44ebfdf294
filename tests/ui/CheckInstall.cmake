# Installs the build into a fresh folder and checks that the window program
# finds what it needs there: its "Skin" folder beside it, the user guide, the
# desktop entry and the icon.
# cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component Unspecified
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(expected
    bin/folvara
    bin/Skin/add_pdf.png bin/Skin/Remove.png bin/Skin/RemoveAll.png bin/Skin/Convert_to_kindle.png
    bin/Skin/Setting.png bin/Skin/Output.png bin/Skin/Cancel.png
    share/folvara/UserGuide.html
    share/applications/folvara.desktop
    share/icons/hicolor/256x256/apps/folvara.png
    share/icons/hicolor/48x48/apps/folvara.png)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/folvara.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=folvara")
  message(FATAL_ERROR "desktop entry runs '${exec}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
