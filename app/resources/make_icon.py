#!/usr/bin/env python3
"""Draws the application icon MAINICON: a lit sphere under the letters "PV",
32 x 32 pixels in the 16 standard colours, as a 4-bit palette PNG. The
fuchsia entry is the transparent mask colour. Writes polyview.png beside it."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from icon_drawing import INDEXED, chunk, png  # noqa: E402

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GRAY, RED, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = 0, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15
SIZE = 32

GLYPHS = {  # 5 x 7
    "P": ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
    "V": ["1...1", "1...1", "1...1", "1...1", ".1.1.", ".1.1.", "..1.."],
}


def draw():
    image = [[FUCHSIA] * SIZE for _ in range(SIZE)]
    # Sphere lit from the upper left: shades from white through aqua and teal to navy.
    cx, cy, r = 15.5, 19.5, 11.5
    light = (-0.5, -0.6, 0.62)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = (x - cx) / r, (y - cy) / r
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            dz = math.sqrt(1.0 - d2)
            lum = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
            if d2 > 0.86:
                shade = BLACK if d2 > 0.93 else NAVY
            elif lum > 0.93:
                shade = WHITE
            elif lum > 0.72:
                shade = AQUA
            elif lum > 0.45:
                shade = TEAL
            elif lum > 0.2:
                shade = BLUE
            else:
                shade = NAVY
            image[y][x] = shade
    # The letters above the sphere, yellow on a red shadow.
    for i, letter in enumerate("PV"):
        ox, oy = 9 + i * 8, 1
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    image[oy + gy + 1][ox + gx + 1] = RED
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    image[oy + gy][ox + gx] = YELLOW
    return image


def png_16_colours(image):
    rows = [bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2)) for row in image]
    transparency = bytes(0 if i == FUCHSIA else 255 for i in range(16))
    return png(SIZE, rows, INDEXED, bit_depth=4,
               extra_chunks=chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
               + chunk(b"tRNS", transparency))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "polyview.png"), "wb") as f:
        f.write(png_16_colours(draw()))
