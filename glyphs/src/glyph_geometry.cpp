/*
 * Signed areas and triangle lists for flat glyph geometry, resting on the cross product of three
 * points, positive when they turn counter-clockwise. Primitives are ranges of vertices, which
 * TriangleIndices expands into corner triples in the primitives' order. TriangleCount has to agree
 * with it for each primitive, because the count is also used to step through that list.
 */
#include "glyphs/glyph_geometry.h"

#include <cmath>
#include <cstddef>

namespace glyphs {

double SignedArea(const Contour& contour) {
    const std::size_t n = contour.size();
    if (n < 3) return 0.0;
    // Shoelace formula, taken relative to the first point to keep precision.
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) twice += Cross(contour[0], contour[i], contour[i + 1]);
    return twice / 2.0;
}

// Contours wound opposite ways cancel: a square of area 4 with a hole of area 1 running the other
// way sums to 3.
double SignedArea(const std::vector<Contour>& contours) {
    double sum = 0.0;
    for (const Contour& c : contours) sum += SignedArea(c);
    return sum;
}

double Cross(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

std::vector<std::array<std::uint32_t, 3>> TriangleIndices(
    const std::vector<Primitive>& primitives) {
    std::vector<std::array<std::uint32_t, 3>> triangles;
    triangles.reserve(TriangleCount(primitives));
    for (const Primitive& p : primitives) {
        const std::uint32_t f = p.first;
        switch (p.kind) {
            case PrimitiveKind::Triangles:
                for (std::uint32_t i = 0; i + 2 < p.count; i += 3)
                    triangles.push_back({f + i, f + i + 1, f + i + 2});
                break;
            case PrimitiveKind::TriangleStrip:
                // Odd triangles swap their first two corners to keep the strip's winding: vertices
                // 0 1 2 3 give (0, 1, 2) and (2, 1, 3).
                for (std::uint32_t i = 0; i + 2 < p.count; ++i)
                    if (i % 2 == 0)
                        triangles.push_back({f + i, f + i + 1, f + i + 2});
                    else
                        triangles.push_back({f + i + 1, f + i, f + i + 2});
                break;
            case PrimitiveKind::TriangleFan:
                for (std::uint32_t i = 1; i + 1 < p.count; ++i)
                    triangles.push_back({f, f + i, f + i + 1});
                break;
        }
    }
    return triangles;
}

std::size_t TriangleCount(const std::vector<Primitive>& primitives) {
    std::size_t n = 0;
    // Leftover vertices count for nothing: 5 vertices make one separate triangle, but three in a
    // strip or fan.
    for (const Primitive& p : primitives)
        n += p.kind == PrimitiveKind::Triangles ? p.count / 3 : (p.count >= 3 ? p.count - 2 : 0);
    return n;
}

double TriangleArea(const FaceMesh& face) {
    double sum = 0.0;
    // Absolute values keep triangles of opposite winding from cancelling.
    for (const auto& t : TriangleIndices(face.primitives))
        sum += std::fabs(Cross(face.points[t[0]], face.points[t[1]], face.points[t[2]])) / 2.0;
    return sum;
}

}  // namespace glyphs
