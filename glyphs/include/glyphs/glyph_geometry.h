// Plane geometry of glyph outlines: points, closed contours, their areas, and
// runs of triangles in the three shapes GL draws them in. Needs no GL
// context; the outline, flattening, tessellation and extrusion code share
// these types.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace glyphs {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// A closed polygon: the last point joins the first, which is not repeated.
using Contour = std::vector<Point>;

// Positive when the contour runs counter-clockwise (y up).
double SignedArea(const Contour& contour);
// Sum over all contours: the filled area of a glyph whose contours do not
// overlap, with holes running against the outer contours.
double SignedArea(const std::vector<Contour>& contours);

// Triangles as GL draws them from a run of vertices: separate triangles,
// strips (each vertex after the second adds a triangle, every other one
// taken in reverse so that all keep one winding) and fans (around the first).
enum class PrimitiveKind : std::uint8_t { Triangles, TriangleStrip, TriangleFan };

struct Primitive {
    PrimitiveKind kind;
    std::uint32_t first;  // index of the first vertex
    std::uint32_t count;  // number of vertices
};

// The triangles the primitives make, as indices of their vertices in the
// order GL takes them (which fixes their winding).
std::vector<std::array<std::uint32_t, 3>> TriangleIndices(const std::vector<Primitive>& primitives);
std::size_t TriangleCount(const std::vector<Primitive>& primitives);

// A filled glyph face in the z = 0 plane.
struct FaceMesh {
    std::vector<Point> points;
    std::vector<Primitive> primitives;
};

// Sum of the areas of the face's triangles, each taken as positive.
double TriangleArea(const FaceMesh& face);
// Twice the signed area of the triangle a, b, c: positive when counter-clockwise.
double Cross(Point a, Point b, Point c);

}  // namespace glyphs
