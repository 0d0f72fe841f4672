#!/usr/bin/env bash
# Builds the project and runs every test under an X display; ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
"$root/scripts/earth-bmp.sh" "$build/tests" >/dev/null
cd "$build"
"$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600
