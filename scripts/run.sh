#!/usr/bin/env bash
# Builds POLYVIEW (its target and what it needs) and starts it in run/, which
# holds earth.bmp, on the session's X or Wayland display, and exits with its
# exit status. Without a display it runs under Xvfb for a few seconds, saves a
# screenshot of the screen and prints the screenshot's path as its last line;
# when the program fails (or ends before the screenshot) it exits non-zero and
# the previous screenshot stays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_TARGETS=polyview "$root/scripts/build.sh"
rundir=$root/run
"$root/scripts/earth-bmp.sh" "$rundir" >/dev/null
cd "$rundir"
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$build/app/polyview"
fi
shot=$rundir/polyview-screenshot.png
new=$rundir/polyview-screenshot.new.png
rm -f "$new"
status=0
"$root/scripts/with-display.sh" bash -c '
  # A window manager gives the frame its title bar, as on a desktop.
  openbox >/dev/null 2>&1 & wm=$!
  trap "kill $wm 2>/dev/null || true" EXIT
  sleep 1
  "$1" & pid=$!
  # Six seconds to show the frame; a program that ends before then failed.
  for _ in $(seq 1 60); do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || break
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    echo "run: POLYVIEW ended with exit status $status before the screenshot" >&2
    exit $((status == 0 ? 1 : status))
  fi
  import -window root "$2"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$build/app/polyview" "$new" || status=$?
if ((status != 0)) || [[ ! -s $new ]]; then
  rm -f "$new"
  if [[ -f $shot ]]; then echo "run: the previous screenshot stays: $shot" >&2; fi
  exit $((status == 0 ? 1 : status))
fi
mv "$new" "$shot"
echo "$shot"
