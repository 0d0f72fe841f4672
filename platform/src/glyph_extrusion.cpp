#include "glyph_extrusion.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace platform::glyphs {
namespace {

Point Normalized(Point v) {
    const double len = std::hypot(v.x, v.y);
    if (len == 0.0) return {0.0, 0.0};
    return {v.x / len, v.y / len};
}

double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

}  // namespace

Point RightNormal(Point a, Point b) { return Normalized({b.y - a.y, a.x - b.x}); }

std::vector<SideEdge> ExtrusionSides(const std::vector<Contour>& contours,
                                     double smoothingDegrees) {
    // Filled to the left of each edge when the glyph winds counter-clockwise;
    // then the outside is already on the right. Otherwise walk backwards.
    const bool reverse = SignedArea(contours) < 0.0;
    const double smoothCos = std::cos(smoothingDegrees * std::numbers::pi / 180.0);

    std::vector<SideEdge> sides;
    std::size_t total = 0;
    for (const Contour& c : contours) total += c.size();
    sides.reserve(total);

    std::vector<Point> path, faceNormals, vertexNormals;
    for (const Contour& c : contours) {
        const std::size_t n = c.size();
        if (n < 2) continue;
        path.assign(c.begin(), c.end());
        if (reverse) path.assign(c.rbegin(), c.rend());
        // Edge i runs from path[i] to path[i + 1 (mod n)].
        faceNormals.resize(n);
        for (std::size_t i = 0; i < n; ++i) faceNormals[i] = RightNormal(path[i], path[(i + 1) % n]);
        // Vertex i joins edge i - 1 (incoming) and edge i (outgoing); a zero
        // entry marks a sharp corner.
        vertexNormals.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Point in = faceNormals[(i + n - 1) % n], out = faceNormals[i];
            vertexNormals[i] = Dot(in, out) >= smoothCos ? Normalized({in.x + out.x, in.y + out.y})
                                                         : Point{0.0, 0.0};
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const Point own = faceNormals[i];
            if (own.x == 0.0 && own.y == 0.0) continue;  // zero-length edge
            const Point na = vertexNormals[i], nb = vertexNormals[j];
            sides.push_back({path[i], path[j], (na.x == 0.0 && na.y == 0.0) ? own : na,
                             (nb.x == 0.0 && nb.y == 0.0) ? own : nb});
        }
    }
    return sides;
}

std::vector<MeshVertex> GlyphMesh(const std::vector<Point>& face,
                                  const std::vector<SideEdge>& sides, double depth) {
    const bool extruded = depth > 0.0;
    std::vector<MeshVertex> mesh;
    mesh.reserve(face.size() * (extruded ? 2 : 1) + (extruded ? sides.size() * 6 : 0));
    auto add = [&](Point p, double z, Point n, float nz) {
        mesh.push_back({float(p.x), float(p.y), float(z), float(n.x), float(n.y), nz});
    };
    const Point none{0.0, 0.0};
    for (Point p : face) add(p, 0.0, none, 1.0f);
    if (!extruded) return mesh;
    const double back = -depth;
    for (std::size_t i = 0; i + 2 < face.size(); i += 3) {
        // Reversed, so that the back face is counter-clockwise seen from -z.
        add(face[i], back, none, -1.0f);
        add(face[i + 2], back, none, -1.0f);
        add(face[i + 1], back, none, -1.0f);
    }
    // With the outside to the right of a -> b, (a, 0) (a, back) (b, back) and
    // (a, 0) (b, back) (b, 0) are counter-clockwise seen from outside.
    for (const SideEdge& s : sides) {
        add(s.a, 0.0, s.normalA, 0.0f);
        add(s.a, back, s.normalA, 0.0f);
        add(s.b, back, s.normalB, 0.0f);
        add(s.a, 0.0, s.normalA, 0.0f);
        add(s.b, back, s.normalB, 0.0f);
        add(s.b, 0.0, s.normalB, 0.0f);
    }
    return mesh;
}

}  // namespace platform::glyphs
