#!/usr/bin/env bash
# Runs a command on an Xvfb screen of its own (24-bit unless XVFB_DEPTH says
# otherwise), whatever DISPLAY says, and ends the server with the command.
# Tests run this way cannot cover each other's windows.
set -euo pipefail
# POLYVIEW_TEST_SCREEN=wayland: a headless Wayland compositor of its own instead.
if [[ ${POLYVIEW_TEST_SCREEN:-} == wayland ]]; then
  exec "$(dirname "$0")/own-wayland.sh" "$@"
fi
depth=${XVFB_DEPTH:-24}
# What the command's libraries keep between runs (Mesa's and Qt's shader
# caches, fontconfig's cache) and Qt's runtime folder (Qt would make
# /tmp/runtime-<user> without one) go to a folder of its own, removed at the end.
private=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")
mkdir -m 700 "$private/runtime"
export XDG_CACHE_HOME=$private/cache XDG_RUNTIME_DIR=$private/runtime
# No session bus: without an address libdbus would autolaunch one for the X
# display (forking from Qt's D-Bus thread, and writing under ~/.dbus). A
# socket path nobody listens on makes every bus lookup fail at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$private/no-session-bus
ready=$private/display
# -displayfd: the server picks a free display number and writes it once it
# accepts connections, so parallel starts never race for a number.
Xvfb -displayfd 9 -screen 0 "1280x1024x$depth" -nolisten tcp 9>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$private"
}
trap cleanup EXIT
for _ in $(seq 1 300); do
  [[ -s $ready ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "own-display: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
[[ -s $ready ]] || { echo "own-display: Xvfb did not become ready" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$ready")"
"$@"
