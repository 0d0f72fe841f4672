#include "glyphs/glyph_extrusion.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "glyph_strip.h"

namespace glyphs {
namespace {

Point Normalized(Point v) {
    const double len = std::hypot(v.x, v.y);
    if (len == 0.0) return {0.0, 0.0};
    return {v.x / len, v.y / len};
}

double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

class MeshWriter {
public:
    explicit MeshWriter(GlyphMesh& mesh) : mesh_(mesh) {}

    void Begin(PrimitiveKind kind) {
        mesh_.primitives.push_back({kind, std::uint32_t(mesh_.vertices.size()), 0});
    }
    void Add(Point p, double z, Point n, double nz) {
        mesh_.vertices.push_back(
            {float(p.x), float(p.y), float(z), float(n.x), float(n.y), float(nz)});
        ++mesh_.primitives.back().count;
    }
    // Vertices of the primitive begun last.
    std::uint32_t Count() const { return mesh_.primitives.back().count; }
    void RepeatLast() {
        mesh_.vertices.push_back(mesh_.vertices.back());
        ++mesh_.primitives.back().count;
    }
    // The face as one strip at height z; `flip` repeats the first vertex,
    // which reverses the winding of every triangle after it.
    void Face(const FaceMesh& face, const std::vector<std::uint32_t>& strip, double z, double nz,
              bool flip) {
        if (strip.empty()) return;
        Begin(PrimitiveKind::TriangleStrip);
        if (flip) Add(face.points[strip.front()], z, {}, nz);
        for (std::uint32_t i : strip) Add(face.points[i], z, {}, nz);
    }

private:
    GlyphMesh& mesh_;
};

// The wall along `path` (outside to the right of each edge), appended to the
// one strip that holds all walls: a front and a back vertex at every point,
// which with the strip's alternating order makes each edge's quad
// counter-clockwise seen from outside. At a sharp corner the point is given
// twice, with the normal of each edge. Contours are joined by repeating the
// last vertex of one and the first of the next: the triangles between are
// degenerate, and every wall starts at an even place, keeping its winding.
void Wall(MeshWriter& out, const std::vector<Point>& path, double back, double smoothCos,
          std::vector<Point>& edgeNormals) {
    const std::size_t n = path.size();
    edgeNormals.resize(n);
    for (std::size_t i = 0; i < n; ++i) edgeNormals[i] = RightNormal(path[i], path[(i + 1) % n]);
    bool first = true;
    auto pair = [&](Point p, Point normal) {
        if (first && out.Count() > 0) {  // join: the strip so far has even length
            out.RepeatLast();
            out.Add(p, 0.0, normal, 0.0);
        }
        first = false;
        out.Add(p, 0.0, normal, 0.0);
        out.Add(p, back, normal, 0.0);
    };
    for (std::size_t i = 0; i <= n; ++i) {
        const Point p = path[i % n];
        const Point in = edgeNormals[(i + n - 1) % n], outgoing = edgeNormals[i % n];
        if (Dot(in, outgoing) >= smoothCos) {
            pair(p, Normalized({in.x + outgoing.x, in.y + outgoing.y}));
        } else {
            if (i > 0) pair(p, in);
            if (i < n) pair(p, outgoing);
        }
    }
}

}  // namespace

Point RightNormal(Point a, Point b) { return Normalized({b.y - a.y, a.x - b.x}); }

GlyphMesh BuildGlyphMesh(const FaceMesh& face, const std::vector<Contour>& contours, double depth,
                         double smoothingDegrees) {
    GlyphMesh mesh;
    const bool extruded = depth > 0.0;
    std::size_t points = 0;
    for (const Contour& c : contours) points += c.size();
    mesh.vertices.reserve(face.points.size() * 4 + (extruded ? points * 3 : 0));
    MeshWriter out(mesh);
    const std::vector<std::uint32_t> strip = JoinedStrip(face.primitives);
    out.Face(face, strip, 0.0, 1.0, false);
    if (!extruded) return mesh;
    out.Face(face, strip, -depth, -1.0, true);

    // Filled to the left of each edge when the glyph winds counter-clockwise;
    // then the outside is already on the right. Otherwise walk backwards.
    const bool reverse = SignedArea(contours) < 0.0;
    const double smoothCos = std::cos(smoothingDegrees * std::numbers::pi / 180.0);
    std::vector<Point> path, edgeNormals;
    out.Begin(PrimitiveKind::TriangleStrip);
    for (const Contour& c : contours) {
        if (c.size() < 2) continue;
        if (reverse) path.assign(c.rbegin(), c.rend());
        else path.assign(c.begin(), c.end());
        Wall(out, path, -depth, smoothCos, edgeNormals);
    }
    if (out.Count() == 0) mesh.primitives.pop_back();
    return mesh;
}

}  // namespace glyphs
