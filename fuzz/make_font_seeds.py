#!/usr/bin/python3
"""Writes the font seed files of the glyph fuzz target into the given folder.

Small subsets of fonts from Debian's packages (TrueType and CFF outlines, a
symbol font) and two fonts made here whose glyphs hold the shapes outline
geometry gets wrong most easily: a hole, overlapping and self-crossing
contours, contours of one or two points, a spike and a zero-area sliver.
"""
import os
import sys

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

FONTS = "/usr/share/fonts"
SUBSETS = [
    ("truetype/liberation2/LiberationSans-Regular.ttf", "AOg&a\u20ac"),
    ("truetype/dejavu/DejaVuSans.ttf", "AOg&@"),
    ("opentype/urw-base35/C059-Roman.otf", "AOg&a"),
    ("opentype/urw-base35/StandardSymbolsPS.otf", "a\u03b1\u2200"),
]

# Shapes in font units of a 1000-unit em: (points, is a curve to the point).
SHAPES = {
    "ring": [[(100, 0), (900, 0), (900, 800), (100, 800)],
             [(300, 200), (300, 600), (700, 600), (700, 200)]],
    "overlap": [[(0, 0), (600, 0), (600, 600), (0, 600)],
                [(300, 300), (900, 300), (900, 900), (300, 900)]],
    "bowtie": [[(0, 0), (800, 800), (800, 0), (0, 800)]],
    "tiny": [[(10, 10)], [(20, 20), (40, 40)], [(0, 0), (500, 0), (500, 500)]],
    "spike": [[(0, 0), (1000, 0), (500, 1), (500, 1000), (499, 1)]],
    "sliver": [[(0, 0), (1000, 1), (2000, 2), (1000, 1)]],
    "bulb": [[(0, 0), (1000, -500), (1500, 1500), (-500, 1000)],
             [(200, 200), (300, 900), (900, 300)]],
}
# Shapes drawn with quadratic curves in the TrueType font.
CURVED = {"bulb", "overlap"}


def tt_glyph(contours, curved=False):
    """Straight edges, or one quadratic run through all points after the first
    (consecutive off-curve points, with the on-curve points between implied)."""
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo(contour[0])
        if curved and len(contour) > 2:
            pen.qCurveTo(*contour[1:], contour[0])
        else:
            for p in contour[1:]:
                pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def cff_glyph(contours):
    pen = T2CharStringPen(600, None)
    for contour in contours:
        pen.moveTo(contour[0])
        rest = contour[1:]
        while len(rest) >= 3:
            pen.curveTo(rest[0], rest[1], rest[2])
            rest = rest[3:]
        for p in rest:
            pen.lineTo(p)
        pen.closePath()
    return pen.getCharString()


def build(path, cff):
    names = [".notdef"] + sorted(SHAPES)
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord("A") + i: n for i, n in enumerate(names[1:])})
    if cff:
        charstrings = {".notdef": cff_glyph([[(0, 0), (500, 0), (500, 700)]])}
        charstrings.update({n: cff_glyph(SHAPES[n]) for n in SHAPES})
        fb.setupCFF("SeedShapes", {"FullName": "Seed Shapes"}, charstrings, {})
    else:
        glyphs = {".notdef": tt_glyph([[(0, 0), (500, 0), (500, 700)]])}
        glyphs.update({n: tt_glyph(SHAPES[n], curved=n in CURVED) for n in SHAPES})
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Seed Shapes", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for rel, text in SUBSETS:
        source = os.path.join(FONTS, rel)
        if not os.path.exists(source):
            continue
        options = subset.Options()
        options.hinting = False
        options.desubroutinize = False
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        name = os.path.splitext(os.path.basename(rel))[0]
        subset.save_font(font, os.path.join(out, "subset-" + name + os.path.splitext(rel)[1]), options)
    build(os.path.join(out, "shapes-truetype.ttf"), cff=False)
    build(os.path.join(out, "shapes-cff.otf"), cff=True)


if __name__ == "__main__":
    main()
