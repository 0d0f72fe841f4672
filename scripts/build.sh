#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR).
#   scripts/build.sh [CMAKE OPTIONS...]
# A build folder is configured when it is new or when options are given (they
# stay in its cache). BUILD_TARGETS="a b" builds those targets and what they
# need instead of everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
"$root/scripts/install-deps.sh"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
elif (($#)); then
  cmake -S "$root" -B "$build" "$@" >/dev/null
fi
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
