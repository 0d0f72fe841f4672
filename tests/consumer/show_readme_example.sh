#!/usr/bin/env bash
# Runs the README's example program, which runs until it is closed, and checks
# on the X server's screen that its window shows the example's green
# background with white text on it; then ends the program.
#   show_readme_example.sh <program> <folder for screenshots>
set -euo pipefail
program=${1:?program}
out=${2:?folder}
mkdir -p "$out"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

background=0 text=0
for _ in $(seq 1 100); do
  sleep 0.2
  kill -0 "$pid" 2>/dev/null || { echo "the example ended by itself"; exit 1; }
  import -window root "$out/screen.png"
  histogram=$(convert "$out/screen.png" -format %c histogram:info:)
  # glClearColor(0.2, 0.6, 0.4) and glColor3f(1, 1, 1)
  background=$(awk '/\(51,153,102\)/ {sub(":", "", $1); print $1}' <<<"$histogram")
  text=$(awk '/\(255,255,255\)/ {sub(":", "", $1); print $1}' <<<"$histogram")
  (( ${background:-0} > 10000 && ${text:-0} > 50 )) && break
done
echo "the example shows ${background:-0} background and ${text:-0} text pixels"
(( ${background:-0} > 10000 && ${text:-0} > 50 ))
