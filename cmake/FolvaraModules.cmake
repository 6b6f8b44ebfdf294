# SPDX-License-Identifier: AGPL-3.0-or-later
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

# folvara_module_public_headers(target HEADERS a.h b.h ...)
# Gives target an include folder that holds links to the named headers of
# the current source folder only: the library's face. "#include
# "engine/PDFParser.h"" resolves for the targets that link it, and an
# include of any other header of the folder does not compile there.
function(folvara_module_public_headers target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${folder}-public)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARG_HEADERS})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
