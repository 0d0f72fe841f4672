# scripts/test-verdict.py on a fixed set of results: a suite with a passed, a
# failed and two skipped tests (one with a reason over two lines, one with
# none), a fuzzing suite that passed and one whose results are missing.
#   cmake -DPYTHON=... -DVERDICT=... -DRESULTS=... -P check_verdict.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PYTHON} ${VERDICT} "tests=1=${RESULTS}" "fuzzing=0"
    "sanitized tests=1=${RESULTS}.missing"
  OUTPUT_VARIABLE output RESULT_VARIABLE status)
set(expected
"failed: tests: Panel.Saves
failed: sanitized tests: (no results: [Errno 2] No such file or directory: '${RESULTS}.missing')
skipped: tests: wayland:Screen.EightBit: needs an 8-bit screen
skipped: tests: Screen.Silent: no reason given
verdict: FAILED (tests, sanitized tests): 3 suites (tests: failed, fuzzing: passed, \
sanitized tests: failed); tests: 1 passed, 2 failed, 2 skipped (1 needs an 8-bit screen; \
1 no reason given)
")
if(NOT status EQUAL 1 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "exit status ${status}, output:\n${output}\nexpected:\n${expected}")
endif()

execute_process(COMMAND ${PYTHON} ${VERDICT} "tests=0=${RESULTS}" "fuzzing=0"
  OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "\nverdict: PASSED: 2 suites ")
  message(FATAL_ERROR "a run whose suites passed: exit status ${status}, output:\n${output}")
endif()
