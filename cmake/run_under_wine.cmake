# Runs a Qt Test program under Wine and prints its log: under Wine the test
# log written to standard output is lost, a log file is not.
#   cmake -DWINE=<wine> -DPROGRAM=<test.exe> -DLOG=<file> -P run_under_wine.cmake
file(REMOVE "${LOG}")
execute_process(COMMAND "${WINE}" "${PROGRAM}" -o "${LOG},txt" RESULT_VARIABLE status)
if(EXISTS "${LOG}")
  file(READ "${LOG}" log)
  message("${log}")
else()
  message("no test log was written")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
