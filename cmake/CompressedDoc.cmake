# SPDX-License-Identifier: AGPL-3.0-or-later
# Makes one compressed document for the package: fills in the @VARIABLES@ of
# SOURCE, turns it into roff with scdoc when SCDOC names the program, and
# writes OUTPUT with `gzip -9n` (no name or time stamp, so the same source
# always gives the same bytes).
# cmake -DSOURCE=... -DOUTPUT=... [-DSCDOC=scdoc] [-DVARIABLE=value ...] -P CompressedDoc.cmake
get_filename_component(_folder ${OUTPUT} DIRECTORY)
get_filename_component(_name ${OUTPUT} NAME_WLE)
set(_plain ${_folder}/${_name})
configure_file(${SOURCE} ${_plain}.in @ONLY)
if(SCDOC)
  # scdoc dates the page from SOURCE_DATE_EPOCH.
  set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
  execute_process(COMMAND ${SCDOC} INPUT_FILE ${_plain}.in OUTPUT_FILE ${_plain} RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "scdoc failed on ${SOURCE}")
  endif()
else()
  file(RENAME ${_plain}.in ${_plain})
endif()
execute_process(COMMAND gzip -9nc ${_plain} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${_plain}")
endif()
file(REMOVE ${_plain} ${_plain}.in)
