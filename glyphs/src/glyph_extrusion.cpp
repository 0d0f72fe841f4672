#include "glyphs/glyph_extrusion.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

namespace glyphs {
namespace {

Point Normalized(Point v) {
    const double len = std::hypot(v.x, v.y);
    if (len == 0.0) return {0.0, 0.0};
    return {v.x / len, v.y / len};
}

double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

bool SamePlace(const MeshVertex& a, const MeshVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Appends triangles to the mesh's one run. A triangle with two corners in one
// place (coinciding points, or a point given twice at a sharp corner) would
// draw nothing, and is left out.
class TriangleWriter {
public:
    explicit TriangleWriter(GlyphMesh& mesh) : mesh_(mesh) {}

    void Add(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        if (SamePlace(a, b) || SamePlace(b, c) || SamePlace(c, a)) return;
        // One by one: inserting a list of three goes through the general
        // range insertion, which costs more than the copies.
        std::vector<MeshVertex>& v = mesh_.vertices;
        v.push_back(a);
        v.push_back(b);
        v.push_back(c);
    }

    // The face at height z, every triangle counter-clockwise seen from the
    // side of its normal nz: seen from -z the corners a, b, c of a face
    // triangle turn the other way, so the back face takes them as b, a, c.
    void Face(const FaceMesh& face, const std::vector<std::array<std::uint32_t, 3>>& triangles,
              double z, float nz) {
        for (const auto& t : triangles) {
            MeshVertex a = At(face.points[t[0]], z, nz), b = At(face.points[t[1]], z, nz);
            const MeshVertex c = At(face.points[t[2]], z, nz);
            if (nz < 0.0f) std::swap(a, b);
            Add(a, b, c);
        }
    }

private:
    static MeshVertex At(Point p, double z, float nz) {
        return {float(p.x), float(p.y), float(z), 0.0f, 0.0f, nz};
    }

    GlyphMesh& mesh_;
};

// The wall along `path` (outside to the right of each edge): a front and a
// back vertex at every point, and for each edge between two points the quad
// front, back, next front and next front, back, next back, which is
// counter-clockwise seen from outside. At a sharp corner the point is given
// twice, with the normal of each edge; the quad between the two has no width
// and is left out.
void Wall(TriangleWriter& out, const std::vector<Point>& path, double back, double smoothCos,
          std::vector<Point>& edgeNormals) {
    const std::size_t n = path.size();
    edgeNormals.resize(n);
    for (std::size_t i = 0; i < n; ++i) edgeNormals[i] = RightNormal(path[i], path[(i + 1) % n]);
    MeshVertex front{}, rear{};
    bool first = true;
    auto pair = [&](Point p, Point normal) {
        const MeshVertex f{float(p.x), float(p.y), 0.0f, float(normal.x), float(normal.y), 0.0f};
        const MeshVertex r{f.x, f.y, float(back), f.nx, f.ny, 0.0f};
        if (!first) {
            out.Add(front, rear, f);
            out.Add(f, rear, r);
        }
        first = false;
        front = f;
        rear = r;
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
    const std::vector<std::array<std::uint32_t, 3>> triangles = TriangleIndices(face.primitives);
    const std::size_t faceVertices = 3 * triangles.size();
    mesh.vertices.reserve(extruded ? 2 * faceVertices + 6 * (points + contours.size())
                                   : faceVertices);
    TriangleWriter out(mesh);
    out.Face(face, triangles, 0.0, 1.0f);
    if (extruded) {
        out.Face(face, triangles, -depth, -1.0f);
        // Filled to the left of each edge when the glyph winds counter-clockwise;
        // then the outside is already on the right. Otherwise walk backwards.
        const bool reverse = SignedArea(contours) < 0.0;
        const double smoothCos = std::cos(smoothingDegrees * std::numbers::pi / 180.0);
        std::vector<Point> path, edgeNormals;
        for (const Contour& c : contours) {
            if (c.size() < 2) continue;
            if (reverse)
                path.assign(c.rbegin(), c.rend());
            else
                path.assign(c.begin(), c.end());
            Wall(out, path, -depth, smoothCos, edgeNormals);
        }
    }
    if (!mesh.vertices.empty())
        mesh.primitives.push_back(
            {PrimitiveKind::Triangles, 0, std::uint32_t(mesh.vertices.size())});
    return mesh;
}

}  // namespace glyphs
