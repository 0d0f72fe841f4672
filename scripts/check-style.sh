#!/usr/bin/env bash
# Checks the house style: every C++ file in git is formatted as .clang-format
# says, and the libraries' code has no finding of the checks in .clang-tidy.
# Runs on a configured build tree (build/ or $BUILD_DIR), whose compile
# commands clang-tidy reads; the libraries' generated sources (moc, uic) must
# have been built. Exits non-zero on any finding.
#
# STYLE_JOBS sets how many clang-tidy processes run at once (default: nproc).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${STYLE_JOBS:-$(nproc)}
cd "$root" || exit 1

tool() {
  # The versioned name first: Debian installs it beside the unversioned link.
  local name
  for name in "$1-14" "$1"; do
    if command -v "$name" >/dev/null; then
      echo "$name"
      return
    fi
  done
  echo "check-style: $1 is not installed" >&2
  return 1
}
clang_format=$(tool clang-format) || exit 1
clang_tidy=$(tool clang-tidy) || exit 1

status=0

echo "== clang-format"
mapfile -t cxx_files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp')
if ! "$clang_format" --dry-run -Werror "${cxx_files[@]}"; then
  echo "check-style: files differ from .clang-format (clang-format -i <file> formats one)" >&2
  status=1
fi

echo "== clang-tidy"
if [[ ! -f $build/compile_commands.json ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 1
fi
mapfile -t library_files < <(git ls-files -- \
  'glyphs/*.cpp' 'platform/*.cpp' 'classlib/*.cpp' 'renderport/*.cpp' \
  'scene/*.cpp' 'app/*.cpp' 'designer/*.cpp')
# One file per process; a file's findings are printed together when it ends.
# The compiler's own warnings are the build's concern: with warnings as errors
# (and GCC's options clang does not know) they would stop clang-tidy here.
# clang-tidy's count of warnings hidden in other people's headers is noise.
findings=$(mktemp -d)
trap 'rm -rf "$findings"' EXIT
tidy_one() {
  local out
  out=$("$clang_tidy" -p "$build" --quiet --warnings-as-errors='*' --extra-arg=-Wno-error \
    --extra-arg=-Wno-unknown-warning-option "$1" 2>&1) || echo "$1" >>"$findings/failed"
  printf '%s' "$out" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
}
export -f tidy_one
export clang_tidy build findings
printf '%s\n' "${library_files[@]}" | xargs -P "$jobs" -I{} bash -c 'tidy_one "$1"' _ {}
if [[ -s $findings/failed ]]; then
  echo "check-style: clang-tidy findings in $(wc -l <"$findings/failed") file(s)" >&2
  status=1
fi

if ((status == 0)); then echo "style: clean"; fi
exit "$status"
