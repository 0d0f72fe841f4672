// Plane geometry of glyph outlines: points, closed contours and their areas.
// Needs no GL context; the outline, flattening, tessellation and extrusion
// code share these types.
#pragma once

#include <vector>

namespace platform::glyphs {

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

// Sum of the areas of triangles given as three points each, all taken as
// positive (a triangle's winding does not cancel another's).
double TriangleArea(const std::vector<Point>& triangles);

}  // namespace platform::glyphs
