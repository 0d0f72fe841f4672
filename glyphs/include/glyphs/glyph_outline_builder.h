// One outline glyph as geometry in em units (the em square is 1.0): its
// contours, the triangles of its face, its extrusion walls and its metrics.
// Needs no GL context; glyph_gl_lists turns it into a display list.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "glyphs/font_records.h"
#include "glyphs/glyph_extrusion.h"
#include "glyphs/glyph_geometry.h"
#include "glyphs/glyph_tessellator.h"

namespace glyphs {

// Styles made by transforming the outline, for a font file that lacks them.
struct SyntheticStyle {
    bool embolden = false;
    bool oblique = false;
};

struct OutlineGlyph {
    std::vector<Contour> contours;
    FaceMesh face;   // polygons: the filled face, counter-clockwise
    GlyphMesh mesh;  // polygons: what the list draws (glyph_extrusion.h)
    winapi::GLYPHMETRICSFLOAT metrics{};
};

// The two steps of building a glyph. Loading reads glyph `index` of `face`
// from its outline in font units (unscaled, unhinted) into contours and
// metrics: `deviation` is the largest distance, in em units, of the curve
// from its chords; 0 stands for one font unit. False when the glyph cannot be
// loaded or has no outline (a bitmap-only face); `out` then holds nothing.
// Loading uses the face, so it runs with FontLock held; filling needs only
// the contours and may run on any thread with a tessellator of its own.
bool LoadOutlineGlyph(FT_Face face, FT_UInt index, double deviation, SyntheticStyle style,
                      OutlineGlyph* out);
// Adds the face triangles and the mesh, extruded by `extrusion` when it is
// above 0 (what polygons draw; lines need the contours only).
void FillOutlineGlyph(double extrusion, FaceTessellator& tessellator, OutlineGlyph* glyph);

// Both steps; polygons fill, lines do not.
bool BuildOutlineGlyph(FT_Face face, FT_UInt index, double deviation, double extrusion,
                       bool polygons, SyntheticStyle style, FaceTessellator& tessellator,
                       OutlineGlyph* out);

// Metrics of a glyph the font does not have: no black box, and the advance of
// the font's .notdef glyph (glyph 0), or 0 when even that cannot be loaded.
winapi::GLYPHMETRICSFLOAT MissingGlyphMetrics(FT_Face face);

}  // namespace glyphs
