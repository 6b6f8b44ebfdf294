# SPDX-License-Identifier: AGPL-3.0-or-later
# The release day: SOURCE_DATE_EPOCH when set, else the last commit's time.
# cmake -DMODULE_DIR=<cmake folder> -P ReleaseDateTest.cmake
include(${MODULE_DIR}/FolvaraReleaseDate.cmake)

set(ENV{SOURCE_DATE_EPOCH} 1700000000)
folvara_release_date(epoch day rfc2822)
if(NOT epoch STREQUAL "1700000000" OR NOT day STREQUAL "2023-11-14" OR NOT rfc2822 STREQUAL
                                                                       "Tue, 14 Nov 2023 22:13:20 +0000")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH 1700000000 gave ${epoch}, ${day}, '${rfc2822}'")
endif()

unset(ENV{SOURCE_DATE_EPOCH})
folvara_release_date(epoch day rfc2822)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${MODULE_DIR}
                  OUTPUT_VARIABLE commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(result EQUAL 0 AND NOT epoch STREQUAL commit_epoch)
    message(FATAL_ERROR "the release day is ${epoch}, not the last commit's ${commit_epoch}")
  endif()
endif()
if(NOT day MATCHES "^20[0-9][0-9]-[01][0-9]-[0-3][0-9]$")
  message(FATAL_ERROR "'${day}' is no day")
endif()
