#!/usr/bin/env bash
# Runs a command on a headless Wayland compositor of its own (weston with the
# pixman renderer, its socket in a private XDG_RUNTIME_DIR), with Qt on its
# Wayland platform and no X display, and ends the compositor with the command.
# WESTON_DEBUG=1 lets weston-screenshooter take screenshots of it. Prints the
# runtime folder (XDG_RUNTIME_DIR, with WAYLAND_DISPLAY=wayland-test) on
# stderr; what the command's libraries cache goes there too.
set -euo pipefail
runtime=$(mktemp -d "${TMPDIR:-/tmp}/wayland-run.XXXXXX")
chmod 700 "$runtime"
echo "own-wayland: XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test" >&2
socket=wayland-test
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" \
  --width=1280 --height=1024 --idle-time=0 ${WESTON_DEBUG:+--debug} \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 1 300); do
  [[ -S $runtime/$socket ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "own-wayland: weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  sleep 0.05
done
[[ -S $runtime/$socket ]] || { echo "own-wayland: weston did not become ready" >&2; exit 1; }
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
export XDG_CACHE_HOME=$runtime/cache
# No session bus (as on the X screens of scripts/own-display.sh).
export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/no-session-bus
unset DISPLAY
"$@"
