# Script mode: writes the source revision's short hash and date into a header,
# touching it only when the text changed so nothing rebuilds needlessly.
set(hash "unknown")
set(date "no revision information")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT} -C "${SOURCE_DIR}" log -1 --format=%h
                  OUTPUT_VARIABLE h OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc1 ERROR_QUIET)
  execute_process(COMMAND ${GIT} -C "${SOURCE_DIR}" log -1 --format=%cd --date=format:%Y-%m-%dT%H:%M:%S%z
                  OUTPUT_VARIABLE d OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc2 ERROR_QUIET)
  if(rc1 EQUAL 0 AND rc2 EQUAL 0 AND h AND d)
    set(hash "${h}")
    set(date "${d}")
  endif()
endif()
set(text "#pragma once\n#define TOVO_REVISION_HASH \"${hash}\"\n#define TOVO_REVISION_DATE \"${date}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUTPUT}" "${text}")
endif()
