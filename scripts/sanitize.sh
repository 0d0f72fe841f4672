#!/usr/bin/env bash
# Builds the whole test suite with clang's AddressSanitizer (leak checking on)
# and UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR) and runs
# it under an X display; ends with CTest's summary and its exit code. Any
# sanitizer finding fails the test it happens in.
#
#   bash scripts/sanitize.sh                 # build and run every test
#   bash scripts/sanitize.sh -R platform     # extra arguments go to ctest
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
. "$root/scripts/clang-sanitizers.sh"

# Undefined behaviour stops the program like a memory error does
# (UBSAN_OPTIONS halt_on_error; checks stay recoverable so that the
# suppression file can work).
configure_sanitized "$build" "-fsanitize=address,undefined" \
  -DPOLYVIEW_BUILD_BENCH=OFF -DPOLYVIEW_BUILD_FUZZ=ON
cmake --build "$build" --parallel "$(nproc)"
"$root/scripts/earth-bmp.sh" "$build/tests" >/dev/null

# check_initialization_order: static initialisers reading unready globals.
export_sanitizer_options check_initialization_order=1:strict_init_order=1
# Mesa loads its rendering driver with dlopen and unloads it when the X
# connection closes, before the leak check at exit: its allocations would then
# show as "<unknown module>". Loading it first keeps it mapped to the end, so
# that every leak report names the library it came from.
dri=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
if [[ -f $dri ]]; then export LD_PRELOAD=$dri; fi
# The software rasteriser whatever the machine has: the suite expects it.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

cd "$build"
# (The panel's tests run again through EGL under a prefix naming the screen.)
# The run leaves its results in Testing/junit.xml (scripts/test.sh reads it).
rm -f Testing/junit.xml
exec "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 900 \
  --output-junit "$build/Testing/junit.xml" "$@"
