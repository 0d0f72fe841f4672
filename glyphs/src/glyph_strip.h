// Joining runs of triangles, strips and fans into one triangle strip, so that
// a glyph's face is one primitive: fewer vertices to pass than separate
// triangles, and one kind of primitive per run (see glyph_gl_lists.cpp).
//
// Pieces are joined with degenerate triangles (two equal corners), which
// draw nothing; each piece starts at an even place of the strip, where the
// strip takes a triangle's corners in order, so every real triangle keeps
// its winding.
#pragma once

#include <cstddef>
#include <vector>

#include "glyphs/glyph_geometry.h"

namespace glyphs {

// The vertices of one strip holding every triangle of `primitives` (indices
// into their vertices), with the winding each had.
std::vector<std::uint32_t> JoinedStrip(const std::vector<Primitive>& primitives);

// Appends `piece`, a strip of its own, to `strip`.
void AppendStrip(std::vector<std::uint32_t>& strip, const std::vector<std::uint32_t>& piece);

}  // namespace glyphs
