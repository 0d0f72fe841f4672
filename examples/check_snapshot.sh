#!/usr/bin/env bash
# Runs the snapshot example and checks what it wrote: a 320 x 240 BMP file
# whose picture is not one flat colour, and a one-page PDF file whose page
# shows the picture at 0.18 inch from its top-left corner. Then checks that
# the program catches the output errors by name: a folder where a file is to
# be written makes saving and printing raise EFCreateError.
set -euo pipefail
program=${1:?program}
out=${2:?folder}
rm -rf "$out"
"$program" "$out"

bmp=$out/snapshot.bmp
pdf=$out/snapshot.pdf
[[ $(head -c 2 "$bmp") == BM ]] || { echo "snapshot.bmp is no BMP file"; exit 1; }
size=$(identify -format '%w %h' "$bmp")
[[ $size == "320 240" ]] || { echo "snapshot.bmp is $size, not 320 240"; exit 1; }
colours=$(convert "$bmp" -format '%k' info:)
(( colours > 20 )) || { echo "snapshot.bmp has only $colours colours"; exit 1; }

pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[[ $pages == 1 ]] || { echo "snapshot.pdf has $pages pages"; exit 1; }
# At 96 dpi the margin is 17 pixels and, at 96 panel pixels per inch, the
# picture keeps its size: the page's pixel (17 + x, 17 + y) is the picture's (x, y).
pdftoppm -r 96 -png -singlefile "$pdf" "$out/page"
corner=$(convert "$out/page.png" -format '%[pixel:p{10,10}]' info:)
inside=$(convert "$out/page.png" -format '%[pixel:p{20,20}]' info:)
picture=$(convert "$bmp" -format '%[pixel:p{3,3}]' info:)
[[ $corner == "srgb(255,255,255)" || $corner == white ]] || { echo "the margin is $corner, not paper"; exit 1; }
[[ $inside == "$picture" ]] || { echo "the page shows $inside where the picture has $picture"; exit 1; }
for case in "snapshot.bmp 3 cannot save" "snapshot.pdf 4 cannot print"; do
  read -r name expected words <<<"$case"
  rm -rf "$out/blocked" && mkdir -p "$out/blocked/$name"
  status=0
  "$program" "$out/blocked" 2>"$out/blocked.err" >/dev/null || status=$?
  if [[ $status != "$expected" ]] || ! grep -q "^$words" "$out/blocked.err"; then
    echo "with a folder named $name: status $status, not $expected: $(cat "$out/blocked.err")"
    exit 1
  fi
done

echo "snapshot.bmp: $size, $colours colours; snapshot.pdf: $pages page, picture at the margin; blocked files raise EFCreateError"
