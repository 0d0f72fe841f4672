/*
 * Measures glyph outlines by signed area, so that opposite windings cancel, and triangle lists by
 * absolute area.
 */
#include "glyph_geometry.h"

#include <cmath>
#include <cstddef>

namespace platform::glyphs {

double SignedArea(const Contour& contour) {
    const std::size_t n = contour.size();
    if (n < 3) return 0.0;
    // Shoelace formula, taken relative to the first point to keep precision.
    const Point o = contour[0];
    double twice = 0.0;
    // Each step adds one fan triangle, doubled: the square (0,0), (1,0), (1,1), (0,1) gives 1 + 1,
    // halved to 1; reversed, it gives -1.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double ax = contour[i].x - o.x, ay = contour[i].y - o.y;
        const double bx = contour[i + 1].x - o.x, by = contour[i + 1].y - o.y;
        twice += ax * by - ay * bx;
    }
    return twice / 2.0;
}

double SignedArea(const std::vector<Contour>& contours) {
    double sum = 0.0;
    for (const Contour& c : contours) sum += SignedArea(c);
    return sum;
}

double TriangleArea(const std::vector<Point>& triangles) {
    double sum = 0.0;
    // One or two points left over after the last full triple are ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
    }
    return sum;
}

}  // namespace platform::glyphs
