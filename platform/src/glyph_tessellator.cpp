#include "glyph_tessellator.h"

#include <GL/glu.h>

#include <array>
#include <cstddef>
#include <deque>
#include <utility>

namespace platform::glyphs {
namespace {

using Vertex = std::array<double, 3>;

// What the callbacks of one Fill call share.
struct Run {
    std::vector<Point> triangles;
    std::deque<Vertex> combined;  // vertices made at intersections; a deque keeps them in place
    bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum, void*) {
    // With an edge-flag callback registered GLU only ever emits GL_TRIANGLES.
}

void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
    const auto* v = static_cast<const double*>(vertex);
    static_cast<Run*>(data)->triangles.push_back({v[0], v[1]});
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

// Twice the signed area of the triangle a, b, c.
double Cross(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

FaceTessellator::FaceTessellator() : tess_(gluNewTess()) {
    if (!tess_) return;
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, Callback(OnBegin));
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, Callback(OnEdgeFlag));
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

std::vector<Point> FaceTessellator::Fill(const std::vector<Contour>& contours) {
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
    run.triangles.reserve(total * 3);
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

    // Keep every triangle counter-clockwise and drop the flat ones.
    std::vector<Point>& t = run.triangles;
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Point a = t[i], b = t[i + 1], c = t[i + 2];
        const double twice = Cross(a, b, c);
        if (twice == 0.0) continue;
        if (twice < 0.0) std::swap(b, c);
        t[kept++] = a;
        t[kept++] = b;
        t[kept++] = c;
    }
    t.resize(kept);
    return std::move(t);
}

}  // namespace platform::glyphs
