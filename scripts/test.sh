#!/usr/bin/env bash
# Builds the project and runs every test under an X display; then fuzzes the
# loaders of outside input for a bounded time (scripts/fuzz.sh) and runs the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh). Ends with CTest's summary of that last run; fails when
# any of the three failed.
#
# TEST_SANITIZED=0 skips the fuzzing and the sanitized run (a quick local run).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
failed=()

# Each step runs only when the one before it succeeded (set -e does not hold
# inside a command whose status is tested).
run_suite() {
  "$root/scripts/build.sh" &&
    "$root/scripts/earth-bmp.sh" "$build/tests" >/dev/null &&
    cd "$build" &&
    "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600
}
( run_suite ) || failed+=("the test suite")

if [[ ${TEST_SANITIZED:-1} != 0 ]]; then
  echo "== fuzzing"
  bash "$root/scripts/fuzz.sh" || failed+=("fuzzing")
  echo "== the test suite with AddressSanitizer and UndefinedBehaviorSanitizer"
  bash "$root/scripts/sanitize.sh" || failed+=("the sanitized test suite")
fi

if ((${#failed[@]})); then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
