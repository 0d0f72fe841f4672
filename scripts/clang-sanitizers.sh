# shellcheck shell=bash disable=SC2154  # $root: set by the sourcing script
# Sourced by scripts/fuzz.sh and scripts/sanitize.sh (with $root set): the
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer both use,
# and the sanitizer options their runs share.

# configure_sanitized BUILD "COMPILE FLAGS" [CMAKE ARGS...]
# Configures BUILD once (a later run keeps its cache) with clang, the compile
# flags (the -fsanitize= set) for C and C++, the sanitizers linked in, and
# warnings as errors, as the test command's other build (a cache made before
# that option is configured again with it).
# Frame pointers give LeakSanitizer's fast unwinder whole stacks through our
# code. -Wno-unknown-warning-option: the warning set is written for GCC.
configure_sanitized() {
  local build=$1 flags="$2 -fno-omit-frame-pointer -Wno-unknown-warning-option"
  shift 2
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DPOLYVIEW_WARNINGS_AS_ERRORS=ON "$@"
  elif ! grep -q '^POLYVIEW_WARNINGS_AS_ERRORS:BOOL=ON$' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DPOLYVIEW_WARNINGS_AS_ERRORS=ON >/dev/null
  fi
}

# export_sanitizer_options [MORE ASAN OPTIONS]
# detect_leaks: leak checking at every program's exit.
# halt_on_error/abort_on_error=0: the first finding ends the program with a
# non-zero code (not a core dump that fills the disk).
# detect_stack_use_after_return: also catch pointers to dead stack frames.
export_sanitizer_options() {
  local supp=$root/tests/sanitizers
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1${1:+:$1}
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
}
