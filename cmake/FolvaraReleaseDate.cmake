# SPDX-License-Identifier: AGPL-3.0-or-later
# folvara_release_date(EPOCH_VAR DAY_VAR RFC2822_VAR)
# The day this source was released: SOURCE_DATE_EPOCH when the environment
# sets it (as reproducible package builds do), else the time of the last
# commit, else now. Gives the seconds since 1970, the day as YYYY-MM-DD and
# the time in RFC 2822 form, all in UTC: the AppStream release, the package
# changelog and the man pages' footer.
function(folvara_release_date epoch_var day_var rfc2822_var)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch)
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        set(epoch "")
      endif()
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    string(TIMESTAMP epoch "%s" UTC)
  endif()
  execute_process(COMMAND date -u -d @${epoch} +%Y-%m-%d OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND date -u -R -d @${epoch} OUTPUT_VARIABLE rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${epoch_var} ${epoch} PARENT_SCOPE)
  set(${day_var} ${day} PARENT_SCOPE)
  set(${rfc2822_var} ${rfc2822} PARENT_SCOPE)
endfunction()
