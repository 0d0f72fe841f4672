#!/usr/bin/env bash
# Builds POLYVIEW and starts it in run/, which holds earth.bmp, on the
# session's X or Wayland display. Without one it runs under Xvfb for a few
# seconds, saves a screenshot of the screen and prints the screenshot's path
# as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
rundir=$root/run
"$root/scripts/earth-bmp.sh" "$rundir" >/dev/null
cd "$rundir"
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$build/app/polyview"
fi
shot=$rundir/polyview-screenshot.png
"$root/scripts/with-display.sh" bash -c '
  # A window manager gives the frame its title bar, as on a desktop.
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  "$1" & pid=$!
  sleep "6"
  import -window root "$2"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
' _ "$build/app/polyview" "$shot"
echo "$shot"
