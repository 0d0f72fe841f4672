#include "glyphs/glyph_tessellator.h"

#include <GL/glu.h>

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

    // GLU winds all its output alike; make that counter-clockwise.
    double twice = 0.0;
    for (const auto& t : TriangleIndices(run.face.primitives))
        twice += Cross(run.face.points[t[0]], run.face.points[t[1]], run.face.points[t[2]]);
    if (twice < 0.0) return Reversed(run.face);
    return std::move(run.face);
}

FaceMesh Reversed(const FaceMesh& face) {
    FaceMesh out;
    out.points.reserve(face.points.size() + face.primitives.size());
    out.primitives.reserve(face.primitives.size());
    for (const Primitive& p : face.primitives) {
        const Point* v = face.points.data() + p.first;
        Primitive q{p.kind, std::uint32_t(out.points.size()), 0};
        switch (p.kind) {
        case PrimitiveKind::Triangles:
            for (std::uint32_t i = 0; i + 2 < p.count; i += 3)
                out.points.insert(out.points.end(), {v[i], v[i + 2], v[i + 1]});
            break;
        case PrimitiveKind::TriangleFan:
            if (p.count > 0) out.points.push_back(v[0]);
            for (std::uint32_t i = p.count; i > 1; --i) out.points.push_back(v[i - 1]);
            break;
        case PrimitiveKind::TriangleStrip:
            if (p.count > 0) out.points.push_back(v[0]);
            out.points.insert(out.points.end(), v, v + p.count);
            break;
        }
        q.count = std::uint32_t(out.points.size()) - q.first;
        out.primitives.push_back(q);
    }
    return out;
}

}  // namespace glyphs
