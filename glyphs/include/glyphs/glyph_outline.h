// FreeType outlines turned into closed polygon contours (public so that a
// fuzz target can feed outlines straight to the contour walk).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

#include "glyphs/glyph_geometry.h"

namespace glyphs {

// The contours of `outline`, its curves flattened to within `deviation`
// (in the outline's units) of their chords, every point then multiplied by
// `scale`. Repeated points are dropped, and so are contours left with fewer
// than three points, which enclose nothing.
std::vector<Contour> OutlineContours(const FT_Outline& outline, double deviation, double scale);

}  // namespace glyphs
