#!/usr/bin/env bash
# Runs a command with an X display: the one set in DISPLAY, or a new Xvfb
# screen (24-bit unless XVFB_DEPTH says otherwise) that ends with the command.
set -euo pipefail
if [[ -n ${DISPLAY:-} ]]; then
  exec "$@"
fi
exec "$(dirname "$0")/own-display.sh" "$@"
