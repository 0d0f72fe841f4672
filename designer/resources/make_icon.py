#!/usr/bin/env python3
"""Draws TRenderPort's icon for Designer's widget box: a raised button-face
panel framing a sunken black viewport with a lit sphere in it, at 16, 32 and
64 pixels. Writes renderport-<n>.png beside it."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from icon_drawing import TRUE_COLOUR, mix, normalised, png  # noqa: E402

SIZES = (16, 32, 64)
SAMPLES = 4  # per pixel and axis

FACE = (192, 192, 192)
LIGHT_EDGE = (255, 255, 255)
DARK_EDGE = (96, 96, 96)
VIEWPORT = (0, 0, 0)
DEEP = (60, 10, 10)  # the sphere's unlit side
LIT = (230, 120, 30)
HIGHLIGHT = (255, 255, 230)
LIGHT = (-0.5, -0.6, 0.62)


def colour_at(u, v):
    """The colour at (u, v) of the unit square."""
    # The panel: a raised bevel outside, the viewport sunken inside it.
    edge = 0.06
    if u < edge or v < edge:
        return LIGHT_EDGE
    if u > 1 - edge or v > 1 - edge:
        return DARK_EDGE
    inner = 0.16
    if not (inner < u < 1 - inner and inner < v < 1 - inner):
        return FACE
    if u < inner + edge or v < inner + edge:
        return DARK_EDGE
    if u > 1 - inner - edge or v > 1 - inner - edge:
        return LIGHT_EDGE
    cx, cy, r = 0.5, 0.5, 0.25
    dx, dy = (u - cx) / r, (v - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return VIEWPORT
    dz = math.sqrt(1.0 - d2)
    light = normalised(LIGHT)
    diffuse = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
    half = normalised((light[0], light[1], light[2] + 1.0))
    specular = max(0.0, dx * half[0] + dy * half[1] + dz * half[2]) ** 20
    return mix(mix(DEEP, LIT, diffuse), HIGHLIGHT, specular)


def draw(size):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size)
                    for i in range(3):
                        total[i] += colour[i]
            row += bytes(round(c / (SAMPLES * SAMPLES)) for c in total)
        rows.append(bytes(row))
    return rows


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        with open(os.path.join(here, f"renderport-{size}.png"), "wb") as f:
            f.write(png(size, draw(size), TRUE_COLOUR))
