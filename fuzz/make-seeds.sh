#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets in OUT/<target>/ (nothing of it is
# committed): BMP files written by the project's own writer (make_bmp_seeds
# of BUILD) and by ImageMagick in the layouts it offers, and fonts from
# Debian's packages (subsets, a Type 1 font) plus fonts made with fontTools.
#
#   fuzz/make-seeds.sh BUILD OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder holding fuzz/make_bmp_seeds}
out=${2:?output folder}
bmp=$out/bmp_texture
fonts=$out/glyph_outline
outlines=$out/glyph_geometry
bitmaps=$out/glyph_bitmap
rm -rf "$bmp" "$fonts" "$outlines" "$bitmaps"
mkdir -p "$bmp" "$fonts" "$outlines" "$bitmaps"

"$build/fuzz/make_bmp_seeds" "$bmp"

# ImageMagick: every BMP flavour it writes, from a small picture of its own.
im=/usr/bin/convert
src=$out/picture.png
"$im" -size 11x6 gradient:red-blue \( -size 11x3 xc:yellow \) -append "$src"
"$im" "$src" -type TrueColor "BMP3:$bmp/im-24bit.bmp"
"$im" "$src" -type Palette -colors 200 "BMP3:$bmp/im-8bit.bmp"
"$im" "$src" -type Palette -colors 200 -compress RLE "BMP3:$bmp/im-rle8.bmp"
"$im" "$src" -type Palette -colors 12 "BMP3:$bmp/im-4bit.bmp"
"$im" "$src" -type Palette -colors 12 -compress RLE "BMP3:$bmp/im-rle4.bmp"
"$im" "$src" -monochrome "BMP3:$bmp/im-1bit.bmp"
"$im" "$src" -type Grayscale "BMP3:$bmp/im-gray.bmp"
"$im" "$src" -type TrueColor "BMP2:$bmp/im-os2-core-header.bmp"
"$im" "$src" -alpha set -channel A -evaluate set 50% +channel "BMP:$bmp/im-32bit-alpha.bmp"
"$im" "$src" -define bmp:subtype=RGB565 "BMP:$bmp/im-16bit-565.bmp"
"$im" "$src" -define bmp:subtype=RGB555 "BMP:$bmp/im-16bit-555.bmp"
"$im" "$src" -define bmp:subtype=ARGB4444 "BMP:$bmp/im-16bit-4444.bmp"
rm -f "$src"

# Fonts: subsets and made shapes (fontTools), and a whole Type 1 font.
/usr/bin/python3 "$here/make_font_seeds.py" "$fonts" >/dev/null 2>&1
cp /usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1 "$fonts/" 2>/dev/null || true

# Outlines in the geometry target's own layout, from real glyphs and shapes.
/usr/bin/python3 "$here/make_geometry_seeds.py" "$outlines"

# The font seeds behind the bitmap target's six bytes of settings (height,
# width, styles, character set, first code; fuzz/glyph_bitmap_fuzz.cpp):
# a small em, a cell height with both synthetic styles, a wide symbol size.
settings=('\xf3\xff\x00\x00\x00\x20' '\x28\x00\x00\x03\x00\x41' '\x38\xff\x40\x01\x02\x61')
for font in "$fonts"/*; do
  for i in "${!settings[@]}"; do
    { printf '%b' "${settings[$i]}"; cat "$font"; } >"$bitmaps/$i-$(basename "$font")"
  done
done

echo "$(ls "$bmp" | wc -l) BMP seeds, $(ls "$fonts" | wc -l) font seeds, $(ls "$outlines" | wc -l)" \
  "outline seeds, $(ls "$bitmaps" | wc -l) bitmap seeds in $out"
