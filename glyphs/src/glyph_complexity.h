// A bound on the work of filling one glyph. The GLU tessellator's sweep costs
// about (points + crossings) times the edges it holds at once, and a small
// font file can ask for a great deal of it: a thousand edges crossing each
// other make a quarter of a million crossings, minutes of work and a gigabyte
// of mesh. No real glyph comes near the bounds below; a glyph above them is
// drawn empty (its list still advances the pen).
#pragma once

#include <cstddef>
#include <vector>

#include "glyphs/glyph_geometry.h"

namespace glyphs {

// Points of a glyph's flattened contours, all together.
inline constexpr std::size_t kMaxFillPoints = 20000;
// Crossings of its edges with one another (overlapping contours of a real
// font cross a few dozen times).
inline constexpr std::size_t kMaxFillCrossings = 4000;
// Pairs of edges side by side (overlapping x ranges) compared in counting
// the crossings: the edges of a real glyph are near few others.
inline constexpr std::size_t kMaxFillEdgePairs = std::size_t{1} << 24;

// True when the contours have more points than kMaxFillPoints, their edges
// cross more often than kMaxFillCrossings, or more than kMaxFillEdgePairs
// pairs of edges lie side by side. Counting stops at the bounds and compares
// only edges whose x ranges overlap, so the check costs far less than the
// fill it spares.
bool TooComplexToFill(const std::vector<Contour>& contours);

}  // namespace glyphs
