#!/usr/bin/env bash
# Runs a command with an X display: the one set in DISPLAY, or a new Xvfb
# screen (24-bit unless XVFB_DEPTH says otherwise) that ends with the command.
set -euo pipefail
if [[ -n ${DISPLAY:-} ]]; then
  exec "$@"
fi
depth=${XVFB_DEPTH:-24}
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then break; fi
done
Xvfb ":$n" -screen 0 "1280x1024x$depth" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then break; fi
  sleep 0.1
done
export DISPLAY=":$n"
"$@"
