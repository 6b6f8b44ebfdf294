# folvara_module_includes(target [FOLDER folder])
# Gives target one include folder of its own, holding only a link named after
# the module's source folder (default: the current one). "#include
# "model/TextPage.h"" then resolves for model's targets and, through PUBLIC,
# for the targets that link them, and for no other.
function(folvara_module_includes target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${ARG_FOLDER})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${ARG_FOLDER} ${root}/${ARG_FOLDER} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
