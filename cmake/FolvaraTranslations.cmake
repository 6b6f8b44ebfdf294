# SPDX-License-Identifier: AGPL-3.0-or-later
# The translation catalogues: res/translations/folvara_LANG.ts, made into
# share/folvara/translations/folvara_LANG.qm in the build tree (where the
# programs find them, as once installed) by Qt's lrelease. The target
# folvara_lupdate brings the .ts files up to date with the texts of the
# resources, the window and the command line.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

file(GLOB FOLVARA_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/translations/folvara_*.ts)
set(FOLVARA_QM_FOLDER ${CMAKE_BINARY_DIR}/share/folvara/translations)
set_source_files_properties(${FOLVARA_TS_FILES} PROPERTIES OUTPUT_LOCATION ${FOLVARA_QM_FOLDER})
qt_add_translation(FOLVARA_QM_FILES ${FOLVARA_TS_FILES})
add_custom_target(folvara_translations ALL DEPENDS ${FOLVARA_QM_FILES})

file(GLOB _translated_sources ${CMAKE_SOURCE_DIR}/res/*.h ${CMAKE_SOURCE_DIR}/res/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.cpp
     ${CMAKE_SOURCE_DIR}/ui/*.h ${CMAKE_SOURCE_DIR}/cli/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_custom_target(folvara_lupdate
  COMMAND Qt6::lupdate -locations none -no-obsolete ${_translated_sources} -ts ${FOLVARA_TS_FILES}
  COMMENT "Updating the translation catalogues" VERBATIM)
