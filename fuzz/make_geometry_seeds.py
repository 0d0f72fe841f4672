#!/usr/bin/python3
"""Writes the seed inputs of the outline geometry fuzz target into the given
folder: glyphs of fonts from Debian's packages (quadratic TrueType and cubic
CFF outlines) and the awkward shapes of make_font_seeds.py, in the target's
byte layout (fuzz/glyph_geometry_fuzz.cpp).
"""
import os
import struct
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

from make_font_seeds import SHAPES

FONTS = "/usr/share/fonts"
SOURCES = [
    ("truetype/liberation2/LiberationSans-Regular.ttf", "AOg&$%8B@"),
    ("opentype/urw-base35/C059-Roman.otf", "AOg&$8"),
    ("opentype/urw-base35/Z003-MediumItalic.otf", "lgB"),
]
ON, CONIC, CUBIC = 1, 0, 2


def contours_of(recording):
    """(x, y, tag) lists, one per contour, from a pen recording."""
    contours, current = [], None
    for op, args in recording.value:
        if op == "moveTo":
            current = [(*args[0], ON)]
            contours.append(current)
        elif op == "lineTo":
            current.append((*args[0], ON))
        elif op == "qCurveTo":
            *controls, end = args
            current.extend((x, y, CONIC) for x, y in controls)
            if end is not None:
                current.append((*end, ON))
        elif op == "curveTo":
            c1, c2, end = args
            current += [(*c1, CUBIC), (*c2, CUBIC), (*end, ON)]
    return [c for c in contours if c]


def encode(contours, settings):
    data = bytearray([settings])
    for contour in contours:
        contour = contour[:256]
        data.append(len(contour) - 1)
        for x, y, tag in contour:
            data += struct.pack("<hhB", int(round(x)), int(round(y)), tag)
    return bytes(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # Deviation, extrusion and em (16 << 6 = 1024 units, 16 << 7 = 2048) vary
    # from seed to seed.
    settings = [0x60, 0x75, 0x7A, 0x6F]
    n = 0
    for rel, text in SOURCES:
        path = os.path.join(FONTS, rel)
        if not os.path.exists(path):
            continue
        font = TTFont(path)
        glyphs = font.getGlyphSet()
        cmap = font.getBestCmap()
        for ch in text:
            name = cmap.get(ord(ch))
            if name is None:
                continue
            pen = RecordingPen()
            glyphs[name].draw(pen)
            base = os.path.splitext(os.path.basename(rel))[0]
            with open(os.path.join(out, f"{base}-{ord(ch):02x}"), "wb") as f:
                f.write(encode(contours_of(pen), settings[n % len(settings)]))
            n += 1
    for name, shape in SHAPES.items():
        contours = [[(x, y, ON) for x, y in c] for c in shape]
        with open(os.path.join(out, "shape-" + name), "wb") as f:
            f.write(encode(contours, settings[n % len(settings)]))
        n += 1


if __name__ == "__main__":
    main()
