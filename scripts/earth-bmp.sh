#!/usr/bin/env bash
# Puts earth.bmp (Debian's xplanet-images earth.jpg as a 24-bit BMP file) in
# the given folder unless it is there already; prints its path.
set -euo pipefail
dir=${1:?folder}
mkdir -p "$dir"
if [[ ! -s $dir/earth.bmp ]]; then
  convert /usr/share/xplanet/images/earth.jpg -type TrueColor "BMP3:$dir/earth.bmp.part"
  mv "$dir/earth.bmp.part" "$dir/earth.bmp"
fi
echo "$dir/earth.bmp"
