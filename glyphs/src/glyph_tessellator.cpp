#include "glyphs/glyph_tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <utility>

namespace glyphs {
namespace {

using Vertex = std::array<double, 3>;

// What the callbacks of one Fill call share.
struct Run {
    FaceMesh face;
    std::deque<Vertex> combined;  // vertices made at intersections; a deque keeps them in place
    bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum mode, void* data) {
    auto& run = *static_cast<Run*>(data);
    const PrimitiveKind kind = mode == GL_TRIANGLE_STRIP ? PrimitiveKind::TriangleStrip
                               : mode == GL_TRIANGLE_FAN ? PrimitiveKind::TriangleFan
                                                         : PrimitiveKind::Triangles;
    run.face.primitives.push_back({kind, std::uint32_t(run.face.points.size()), 0});
}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
    auto& run = *static_cast<Run*>(data);
    const auto* v = static_cast<const double*>(vertex);
    run.face.points.push_back({v[0], v[1]});
    ++run.face.primitives.back().count;
}

void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4],
                          void** out, void* data) {
    auto& run = *static_cast<Run*>(data);
    run.combined.push_back({coords[0], coords[1], 0.0});
    *out = run.combined.back().data();
}

void GLAPIENTRY OnError(GLenum, void* data) { static_cast<Run*>(data)->failed = true; }

template <typename F>
_GLUfuncptr Callback(F* f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

bool TurnsClockwise(const std::vector<Point>& points, const std::array<std::uint32_t, 3>& t) {
    return Cross(points[t[0]], points[t[1]], points[t[2]]) < 0.0;
}

// Given the normal, GLU winds its triangles counter-clockwise about it. But
// where edges cross at a point its sweep has already passed (edges that run
// nearly along one another), GLU moves the crossing vertex to the sweep's
// place, and a triangle there can come out turned over. The non-zero rule
// fills that region all the same, so such a triangle is kept with two
// corners swapped: the primitive holding it becomes separate triangles, the
// rest of the face stays as GLU gave it.
FaceMesh CounterClockwise(FaceMesh face) {
    const std::vector<Primitive>& primitives = face.primitives;
    const std::vector<std::array<std::uint32_t, 3>> triangles = TriangleIndices(primitives);
    const auto clockwise = [&](const std::array<std::uint32_t, 3>& t) {
        return TurnsClockwise(face.points, t);
    };
    if (std::none_of(triangles.begin(), triangles.end(), clockwise)) return face;
    FaceMesh out;
    out.points.reserve(face.points.size() + 3 * triangles.size());
    auto t = triangles.begin();
    for (const Primitive& p : primitives) {
        const auto end = t + std::ptrdiff_t(TriangleCount({p}));
        const auto first = std::uint32_t(out.points.size());
        if (std::none_of(t, end, clockwise)) {
            out.points.insert(out.points.end(), face.points.begin() + p.first,
                              face.points.begin() + p.first + p.count);
            out.primitives.push_back({p.kind, first, p.count});
        } else {
            for (auto u = t; u != end; ++u) {
                const bool swap = clockwise(*u);
                out.points.insert(out.points.end(),
                                  {face.points[(*u)[0]], face.points[(*u)[swap ? 2 : 1]],
                                   face.points[(*u)[swap ? 1 : 2]]});
            }
            out.primitives.push_back(
                {PrimitiveKind::Triangles, first, std::uint32_t(out.points.size()) - first});
        }
        t = end;
    }
    return out;
}

}  // namespace

FaceTessellator::FaceTessellator() : tess_(gluNewTess()) {
    if (!tess_) return;
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, Callback(OnBegin));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, Callback(OnVertex));
    gluTessCallback(tess_, GLU_TESS_END_DATA, Callback(OnEnd));
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, Callback(OnCombine));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, Callback(OnError));
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // Glyphs lie in the z = 0 plane; saying so spares GLU fitting a plane.
    gluTessNormal(tess_, 0.0, 0.0, 1.0);
}

FaceTessellator::~FaceTessellator() {
    if (tess_) gluDeleteTess(tess_);
}

FaceMesh FaceTessellator::Fill(const std::vector<Contour>& contours) {
    if (!tess_) return {};
    std::size_t total = 0;
    for (const Contour& c : contours) total += c.size();
    if (total == 0) return {};

    // GLU keeps pointers to the coordinates until the polygon ends.
    std::vector<Vertex> vertices;
    vertices.reserve(total);
    for (const Contour& c : contours)
        for (Point p : c) vertices.push_back({p.x, p.y, 0.0});

    Run run;
    run.face.points.reserve(total * 2);
    gluTessBeginPolygon(tess_, &run);
    std::size_t next = 0;
    for (const Contour& c : contours) {
        gluTessBeginContour(tess_);
        for (std::size_t i = 0; i < c.size(); ++i, ++next)
            gluTessVertex(tess_, vertices[next].data(), vertices[next].data());
        gluTessEndContour(tess_);
    }
    gluTessEndPolygon(tess_);
    if (run.failed) return {};

    return CounterClockwise(std::move(run.face));
}

}  // namespace glyphs
