// What the display-list emitter relies on of a built outline glyph, checked
// by the outline fuzz targets: contours of three points and more, primitives
// inside their vertex arrays, coordinates and normals that are numbers. A
// failed check prints what failed and aborts, which libFuzzer reports.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "glyphs/glyph_geometry.h"
#include "glyphs/glyph_outline_builder.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, unsigned glyph) {
    std::fprintf(stderr, "glyph %u: %s\n", glyph, what);
    std::abort();
}

inline bool Finite(glyphs::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline void CheckGlyph(const glyphs::OutlineGlyph& g, unsigned index) {
    for (const glyphs::Contour& c : g.contours) {
        if (c.size() < 3) Fail("contour of fewer than three points", index);
        for (glyphs::Point p : c)
            if (!Finite(p)) Fail("contour point is not finite", index);
    }
    for (const glyphs::Primitive& p : g.face.primitives)
        if (std::uint64_t{p.first} + p.count > g.face.points.size())
            Fail("face primitive out of range", index);
    for (glyphs::Point p : g.face.points)
        if (!Finite(p)) Fail("face point is not finite", index);
    for (const glyphs::Primitive& p : g.mesh.primitives)
        if (std::uint64_t{p.first} + p.count > g.mesh.vertices.size())
            Fail("mesh primitive out of range", index);
    for (const glyphs::MeshVertex& v : g.mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            !std::isfinite(v.nx) || !std::isfinite(v.ny) || !std::isfinite(v.nz))
            Fail("mesh vertex is not finite", index);
    for (const auto& triangle : glyphs::TriangleIndices(g.mesh.primitives))
        for (std::uint32_t i : triangle)
            if (i >= g.mesh.vertices.size()) Fail("triangle index out of range", index);
}

}  // namespace fuzz
