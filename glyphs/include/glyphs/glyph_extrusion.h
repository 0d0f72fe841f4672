// The solid of an extruded glyph as GL draws it: the face at z = 0, the back
// face at z = -depth and the walls joining them, with normals for lighting.
#pragma once

#include <vector>

#include "glyphs/glyph_geometry.h"

namespace glyphs {

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
};

// One run of separate triangles (a single Triangles primitive over all the
// vertices, none when the glyph draws nothing): the face, then with
// extrusion the back face and the walls. Every triangle is counter-clockwise
// seen from the side its vertices' normals point to, which is outside the
// solid, and none has two corners in one place.
struct GlyphMesh {
    std::vector<MeshVertex> vertices;
    std::vector<Primitive> primitives;
};

// Edges meeting at a turn below this angle share a smoothed normal, so that
// curved walls are shaded smoothly; at sharper corners each wall keeps its own.
inline constexpr double kSmoothingDegrees = 30.0;

// The face (normal +z) and, when depth > 0, the back face (normal -z) and
// the walls, whose normals lie in the xy-plane pointing away from the glyph.
// Which side of a contour is outside follows from the winding of
// the whole glyph (its total signed area), so TrueType outlines (outer
// contours clockwise) and PostScript ones (counter-clockwise) both come out
// right.
GlyphMesh BuildGlyphMesh(const FaceMesh& face, const std::vector<Contour>& contours, double depth,
                         double smoothingDegrees = kSmoothingDegrees);

// Unit normal to the right of the direction a -> b (zero for a == b).
Point RightNormal(Point a, Point b);

}  // namespace glyphs
