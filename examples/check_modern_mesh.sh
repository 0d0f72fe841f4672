#!/usr/bin/env bash
# Runs the modern OpenGL example and checks what it wrote: two 320 x 240 BMP
# files of a shaded torus (many colours, the torus at the centre over the
# background at the corner) a quarter turn apart (the pictures differ), and
# its debug output: its own marker message and no error.
set -euo pipefail
program=${1:?program}
out=${2:?folder}
rm -rf "$out" && mkdir -p "$out"
"$program" "$out" >"$out/stdout" 2>"$out/stderr" || {
  echo "the example failed ($?): $(cat "$out/stdout" "$out/stderr")"; exit 1; }

background="srgb(13,26,64)"  # the clear colour 0.05, 0.1, 0.25
for frame in 0 1; do
  bmp=$out/mesh-$frame.bmp
  [[ $(head -c 2 "$bmp") == BM ]] || { echo "mesh-$frame.bmp is no BMP file"; exit 1; }
  size=$(identify -format '%w %h' "$bmp")
  [[ $size == "320 240" ]] || { echo "mesh-$frame.bmp is $size, not 320 240"; exit 1; }
  colours=$(convert "$bmp" -format '%k' info:)
  (( colours > 100 )) || { echo "mesh-$frame.bmp has only $colours colours"; exit 1; }
  corner=$(convert "$bmp" -format '%[pixel:p{2,2}]' info:)
  [[ $corner == "$background" ]] || { echo "mesh-$frame.bmp's corner is $corner"; exit 1; }
done
# The torus's ring covers a point right of the middle in either frame.
for frame in 0 1; do
  ring=$(convert "$out/mesh-$frame.bmp" -format '%[pixel:p{210,110}]' info:)
  [[ $ring != "$background" ]] || { echo "mesh-$frame.bmp shows no torus at 210,110"; exit 1; }
done
changed=$(compare -metric AE "$out/mesh-0.bmp" "$out/mesh-1.bmp" null: 2>&1 || true)
(( changed > 1000 )) || { echo "the two frames differ in $changed pixels only"; exit 1; }

grep -q '^granted: OpenGL [34]\.[0-9] core, [0-9]* samples, debug on' "$out/stdout" ||
  { echo "granted format: $(cat "$out/stdout")"; exit 1; }
grep -q 'type 0x8268, id 1, .*: the torus is ready$' "$out/stderr" ||
  { echo "no marker message: $(cat "$out/stderr")"; exit 1; }
if grep -q 'type 0x824c' "$out/stderr"; then
  echo "OpenGL errors: $(grep 'type 0x824c' "$out/stderr")"; exit 1
fi
echo "mesh-0.bmp, mesh-1.bmp: 320 240, shaded, $changed pixels apart; $(cat "$out/stdout")"
