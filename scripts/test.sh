#!/usr/bin/env bash
# Builds the project with warnings as errors and runs every test under an X
# display; checks the house style (scripts/check-style.sh); then fuzzes the
# loaders of outside input for a bounded time (scripts/fuzz.sh) and runs the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh). Ends with one verdict line: the suites, the tests
# passed, failed and skipped, and why each skip was (the lines above it name
# every failed and skipped test).
# Fails when any suite failed.
#
# TEST_SANITIZED=0 skips the fuzzing and the sanitized run (a quick local run).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
asan_build=${ASAN_BUILD_DIR:-$root/build-asan}
suites=()

# Each step runs only when the one before it succeeded (set -e does not hold
# inside a command whose status is tested).
junit=$build/Testing/junit.xml
run_suite() {
  rm -f "$junit"
  "$root/scripts/build.sh" -DPOLYVIEW_WARNINGS_AS_ERRORS=ON &&
    "$root/scripts/earth-bmp.sh" "$build/tests" >/dev/null &&
    cd "$build" &&
    "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600 \
      --output-junit "$junit"
}
status=0
( run_suite ) || status=$?
suites+=("tests=$status=$junit")

echo "== style: clang-format and clang-tidy"
status=0
BUILD_DIR=$build bash "$root/scripts/check-style.sh" || status=$?
suites+=("style=$status")

if [[ ${TEST_SANITIZED:-1} != 0 ]]; then
  echo "== fuzzing"
  status=0
  bash "$root/scripts/fuzz.sh" || status=$?
  suites+=("fuzzing=$status")
  echo "== the test suite with AddressSanitizer and UndefinedBehaviorSanitizer"
  status=0
  ASAN_BUILD_DIR=$asan_build bash "$root/scripts/sanitize.sh" || status=$?
  suites+=("sanitized tests=$status=$asan_build/Testing/junit.xml")
fi

python3 "$root/scripts/test-verdict.py" "${suites[@]}"
