#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, AddressSanitizer with leak
# checking, UndefinedBehaviorSanitizer) into build-fuzz/ (or $FUZZ_BUILD_DIR),
# makes their seed corpora and runs each for FUZZ_SECONDS (60) seconds. A
# crash, a leak, undefined behaviour, an input slower than the timeout or
# memory beyond the limits (fuzz/CMakeLists.txt) is a finding: the input is
# kept in build-fuzz/findings/ and the script fails. Ends with one line per
# target: its executions and corpus size.
#
#   bash scripts/fuzz.sh                  # every target
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh glyph_outline
#   FUZZ_JOBS=4 bash scripts/fuzz.sh      # build with 4 jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(bmp_texture glyph_outline glyph_geometry glyph_bitmap); fi
"$root/scripts/install-deps.sh"
. "$root/scripts/clang-sanitizers.sh"

# The whole project is instrumented for coverage, so that the fuzzer sees
# which branches of the loader and the geometry an input reached.
configure_sanitized "$build" "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DPOLYVIEW_BUILD_FUZZ=ON -DPOLYVIEW_BUILD_TESTS=OFF -DPOLYVIEW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${FUZZ_JOBS:-$(nproc)}" --target make_bmp_seeds "${targets[@]/%/_fuzz}"

seeds=$build/seeds
"$root/fuzz/make-seeds.sh" "$build" "$seeds"

# shellcheck disable=SC2119  # the common options, none added
export_sanitizer_options
limits=$(sed -n 's/^POLYVIEW_FUZZ_LIMITS:STRING=//p' "$build/CMakeCache.txt" | tr ';' ' ')

status=0
summary=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  log=$build/fuzz-$target.log
  inputs=("$corpus" "$seeds/$target")
  if [[ -d $root/fuzz/regression/$target ]]; then inputs+=("$root/fuzz/regression/$target"); fi
  echo "fuzzing $target for $seconds s (log: $log)"
  # New inputs go to the first folder; the seeds and the committed regression
  # inputs are read each run. -print_final_stats gives the execution count.
  # shellcheck disable=SC2086  # the limits are separate options
  if "$build/fuzz/${target}_fuzz" $limits -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "${inputs[@]}" \
      >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (inputs in $findings)"
    status=1
    grep -E "ERROR:|runtime error|Test unit written|==[0-9]+== ERROR|SUMMARY" "$log" | head -20 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$target: ${runs:-?} executions in $seconds s, corpus of $(ls "$corpus" | wc -l) inputs: $result")
done
printf '%s\n' "${summary[@]}"
exit $status
