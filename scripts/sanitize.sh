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

# Undefined behaviour stops the program like a memory error does
# (UBSAN_OPTIONS halt_on_error below; checks stay recoverable so that the
# suppression file can work). Frame pointers give LeakSanitizer's fast unwinder
# whole stacks through our code. -Wno-unknown-warning-option: the warning set
# is written for GCC.
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitize -Wno-unknown-warning-option" \
    -DCMAKE_CXX_FLAGS="$sanitize -Wno-unknown-warning-option" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DPOLYVIEW_BUILD_BENCH=OFF -DPOLYVIEW_BUILD_FUZZ=ON
fi
cmake --build "$build" --parallel "$(nproc)"
"$root/scripts/earth-bmp.sh" "$build/tests" >/dev/null

supp=$root/tests/sanitizers
# detect_leaks: leak checking at every test program's exit.
# halt_on_error/abort_on_error=0: the first finding ends the program with a
# non-zero code (not a core dump that fills the disk).
# detect_stack_use_after_return: also catch pointers to dead stack frames.
# check_initialization_order: static initialisers reading unready globals.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
# Mesa loads its rendering driver with dlopen and unloads it when the X
# connection closes, before the leak check at exit: its allocations would then
# show as "<unknown module>". Loading it first keeps it mapped to the end, so
# that every leak report names the library it came from.
dri=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
if [[ -f $dri ]]; then export LD_PRELOAD=$dri; fi
# The software rasteriser whatever the machine has: the suite expects it.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

cd "$build"
# Mesa's software driver leaks in GL_FEEDBACK render mode (about 0.5 MiB per
# context; a bare GLX program that frees everything shows the same). These
# tests read glyph geometry back through feedback mode, so they run with leak
# checking off; every other sanitizer check stays on for them.
feedback_tests='^(OutlineText\.(FeedbackAndSelectionSeeEveryTriangle|LineFormatDrawsTheContours|FontDeletedAfterSelectionStillDraws)|GlyphLists\.NullMetricsAndUnselectedDCsAreFine)$'
status=0
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$root/scripts/with-display.sh" \
  ctest --output-on-failure --timeout 900 -R "$feedback_tests" || status=1
"$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 900 \
  -E "$feedback_tests" "$@" || status=1
exit $status
