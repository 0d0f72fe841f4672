// The side walls of an extruded glyph: one wall per contour edge, joining
// the front face at z = 0 to the back face at z = -depth.
#pragma once

#include <vector>

#include "glyph_geometry.h"

namespace platform::glyphs {

// One contour edge of the wall, directed so that the outside of the glyph
// lies to its right; seen from outside, a and b run left to right. The
// normals are unit vectors in the xy-plane (z = 0) pointing away from the
// glyph: the edge's own normal at a sharp corner, the mean of the two edges'
// normals where the outline turns by less than the smoothing angle, so that
// curves are shaded smoothly.
struct SideEdge {
    Point a;
    Point b;
    Point normalA;
    Point normalB;
};

// Edges meeting at a turn below this angle share a smoothed normal.
inline constexpr double kSmoothingDegrees = 30.0;

// The wall edges of all contours. Which side is outside follows from the
// winding of the whole glyph (its total signed area), so TrueType outlines
// (outer contours clockwise) and PostScript ones (counter-clockwise) both
// come out right.
std::vector<SideEdge> ExtrusionSides(const std::vector<Contour>& contours,
                                     double smoothingDegrees = kSmoothingDegrees);

// A vertex of a glyph's triangles as GL draws it.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
};

// The triangles of a polygon glyph with their normals, three vertices each,
// every triangle counter-clockwise seen from the side its normal points to:
// the face at z = 0 facing +z; with depth > 0 also the back face at z = -depth
// facing -z and the walls, each edge a quad of two triangles facing outwards.
std::vector<MeshVertex> GlyphMesh(const std::vector<Point>& face,
                                  const std::vector<SideEdge>& sides, double depth);

// Unit normal to the right of the direction a -> b (zero for a == b).
Point RightNormal(Point a, Point b);

}  // namespace platform::glyphs
