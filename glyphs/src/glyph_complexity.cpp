#include "glyph_complexity.h"

#include <algorithm>

namespace glyphs {
namespace {

struct Edge {
    Point a, b;
    double left, right;  // x range
    double bottom, top;  // y range
};

// Which side of the line a-b `p` lies on: -1, 0 or 1.
int Side(Point a, Point b, Point p) {
    const double cross = Cross(a, b, p);
    return cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
}

// Whether the edges cross at a point inside both. Edges that only touch (a
// shared corner of neighbouring edges) do not count.
bool EdgesCross(const Edge& e, const Edge& f) {
    const int s1 = Side(e.a, e.b, f.a), s2 = Side(e.a, e.b, f.b);
    const int s3 = Side(f.a, f.b, e.a), s4 = Side(f.a, f.b, e.b);
    return s1 * s2 < 0 && s3 * s4 < 0;
}

}  // namespace

bool TooComplexToFill(const std::vector<Contour>& contours) {
    std::size_t points = 0;
    for (const Contour& c : contours) points += c.size();
    if (points > kMaxFillPoints) return true;

    std::vector<Edge> edges;
    edges.reserve(points);
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point a = c[i], b = c[(i + 1) % c.size()];
            edges.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                             std::max(a.y, b.y)});
        }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& e, const Edge& f) { return e.left < f.left; });

    std::size_t crossings = 0;
    std::size_t tests = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size() && edges[j].left <= edges[i].right; ++j) {
            if (++tests > kMaxFillEdgePairs) return true;
            // Edges apart in y cannot cross.
            if (edges[j].bottom > edges[i].top || edges[j].top < edges[i].bottom) continue;
            if (EdgesCross(edges[i], edges[j]) && ++crossings > kMaxFillCrossings) return true;
        }
    }
    return false;
}

}  // namespace glyphs
