#!/usr/bin/env python3
"""Draws the program's icon for the desktop's hicolor theme: the lit sphere
under the letters "PV" of MAINICON, in full colour with soft edges, at 16, 32,
48, 64, 128 and 256 pixels (16 pixels: the sphere alone, letters would not
read). Writes hicolor/<n>x<n>/polyview.png beside it."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from icon_drawing import TRUE_COLOUR_ALPHA, mix, normalised, png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4  # per pixel and axis

GLYPHS = {  # 5 x 7, as in MAINICON
    "P": ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
    "V": ["1...1", "1...1", "1...1", "1...1", ".1.1.", ".1.1.", "..1.."],
}
LIGHT = (-0.5, -0.6, 0.62)
DEEP = (10, 20, 90)  # the sphere's unlit side
LIT = (40, 170, 200)
HIGHLIGHT = (255, 255, 255)
LETTER = (255, 215, 0)
SHADOW = (170, 20, 20)


def sphere_colour(u, v, cx, cy, r):
    """The colour at (u, v) in the unit square, or None outside the sphere."""
    dx, dy = (u - cx) / r, (v - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    dz = math.sqrt(1.0 - d2)
    light = normalised(LIGHT)
    diffuse = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
    colour = mix(DEEP, LIT, diffuse)
    half = normalised((light[0], light[1], light[2] + 1.0))
    specular = max(0.0, dx * half[0] + dy * half[1] + dz * half[2]) ** 24
    return mix(colour, HIGHLIGHT, specular)


def letter_at(u, v):
    """LETTER, SHADOW or None at (u, v): "PV" across the top of the square."""
    cell = 1.0 / 32  # the MAINICON grid
    for i, letter in enumerate("PV"):
        for colour, shift in ((LETTER, 0), (SHADOW, 1)):
            ox, oy = (9 + i * 8 + shift) * cell, (1 + shift) * cell
            gx, gy = int((u - ox) / cell), int((v - oy) / cell)
            if 0 <= gy < 7 and 0 <= gx < 5 and u >= ox and v >= oy and GLYPHS[letter][gy][gx] == "1":
                return colour
    return None


def draw(size):
    with_letters = size >= 32
    cx, cy, r = (0.5, 0.61, 0.37) if with_letters else (0.5, 0.5, 0.47)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total, covered = [0.0, 0.0, 0.0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / size
                    v = (y + (sy + 0.5) / SAMPLES) / size
                    colour = letter_at(u, v) if with_letters else None
                    if colour is None:
                        colour = sphere_colour(u, v, cx, cy, r)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            alpha = covered / (SAMPLES * SAMPLES)
            rgb = [round(c / covered) if covered else 0 for c in total]
            row += bytes(rgb) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return rows


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        folder = os.path.join(here, "hicolor", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "polyview.png"), "wb") as f:
            f.write(png(size, draw(size), TRUE_COLOUR_ALPHA))
