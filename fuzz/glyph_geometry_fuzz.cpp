// libFuzzer target: outlines made straight from the input bytes, through the
// geometry the binding builds display lists from: curve flattening, face
// tessellation and extrusion. No font file and no FreeType parsing stand in
// between, so every input reaches the geometry. Needs no GL context.
//
// Input layout (little-endian), read until the bytes run out:
//   byte 0   bits 0-1 chordal deviation (kDeviations), bits 2-3 extrusion
//            (kExtrusions), bits 4-7 units per em, 16 << (n % 11)
//   then per contour: one byte, the number of points less one, and that
//   many points of five bytes: x and y as 16-bit signed font units and a
//   tag, whose low two bits say on the curve (1), a quadratic control point
//   (0) or a cubic one (2, 3), as FreeType's outline tags do.
// A contour cut short by the end of the input is dropped.
//
// Besides the checks of glyph_checks.h: flattened points stay within the
// outline's control box (a curve lies inside its control points' hull), the
// face triangles turn counter-clockwise and lie inside that box too, and
// the mesh lies on the front plane, the back plane or between.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyph_checks.h"
#include "glyphs/glyph_outline.h"
#include "glyphs/glyph_outline_builder.h"
#include "glyphs/glyph_tessellator.h"

namespace {

constexpr double kDeviations[] = {0.0, 0.0005, 0.01, 0.1};  // em units; 0 is one font unit
constexpr double kExtrusions[] = {0.0, 0.1, 0.5, 3.0};
constexpr std::size_t kMaxContours = 256;
constexpr std::size_t kMaxPoints = 32767;  // FreeType counts points in a short

struct Input {
    double deviation = 0;
    double extrusion = 0;
    double unitsPerEm = 1000;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;
};

bool Read(const std::uint8_t* data, std::size_t size, Input* in) {
    if (size < 1) return false;
    in->deviation = kDeviations[data[0] & 3];
    in->extrusion = kExtrusions[(data[0] >> 2) & 3];
    in->unitsPerEm = double(16 << ((data[0] >> 4) % 11));
    std::size_t at = 1;
    while (at < size && in->contourEnds.size() < kMaxContours) {
        const std::size_t n = std::size_t(data[at]) + 1;
        if (at + 1 + 5 * n > size || in->points.size() + n > kMaxPoints) break;
        ++at;
        for (std::size_t i = 0; i < n; ++i, at += 5) {
            const auto x = std::int16_t(data[at] | data[at + 1] << 8);
            const auto y = std::int16_t(data[at + 2] | data[at + 3] << 8);
            in->points.push_back({FT_Pos(x), FT_Pos(y)});
            in->tags.push_back(char(data[at + 4] & 3));
        }
        in->contourEnds.push_back(short(in->points.size() - 1));
    }
    return !in->contourEnds.empty();
}

// Whether `p` lies in the box (font units) scaled to em units, widened by
// `slack` times the box's reach from the origin.
void CheckInside(glyphs::Point p, const FT_BBox& box, double scale, double slack,
                 const char* what) {
    const double reach = double(std::max({-box.xMin, box.xMax, -box.yMin, box.yMax, FT_Pos(1)}));
    const double margin = slack * reach * scale;
    if (p.x < box.xMin * scale - margin || p.x > box.xMax * scale + margin ||
        p.y < box.yMin * scale - margin || p.y > box.yMax * scale + margin)
        fuzz::Fail(what, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in;
    if (!Read(data, size, &in)) return 0;
    FT_Outline outline{};
    outline.n_contours = short(in.contourEnds.size());
    outline.n_points = short(in.points.size());
    outline.points = in.points.data();
    outline.tags = in.tags.data();
    outline.contours = in.contourEnds.data();
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);

    const double scale = 1.0 / in.unitsPerEm;
    const double deviationUnits = in.deviation > 0.0 ? in.deviation * in.unitsPerEm : 1.0;
    glyphs::OutlineGlyph glyph;
    glyph.contours = glyphs::OutlineContours(outline, deviationUnits, scale);
    for (const glyphs::Contour& c : glyph.contours)
        for (glyphs::Point p : c)
            CheckInside(p, box, scale, 1e-12, "contour point outside the control box");

    static glyphs::FaceTessellator tessellator;
    if (!tessellator.valid()) std::abort();
    glyphs::FillOutlineGlyph(in.extrusion, tessellator, &glyph);
    fuzz::CheckGlyph(glyph, 0);

    // GLU computes the vertices it adds at crossings to about 1e-7 of the
    // coordinates' size: they may lie that far outside, and make slivers that
    // turn either way.
    for (glyphs::Point p : glyph.face.points)
        CheckInside(p, box, scale, 1e-6, "face point outside the control box");
    // Counter-clockwise, but for slivers that moving a corner by `shift`
    // could turn over.
    const double shift =
        1e-6 * scale * double(std::max({-box.xMin, box.xMax, -box.yMin, box.yMax, FT_Pos(1)}));
    for (const auto& t : glyphs::TriangleIndices(glyph.face.primitives)) {
        const glyphs::Point a = glyph.face.points[t[0]], b = glyph.face.points[t[1]],
                            c = glyph.face.points[t[2]];
        const double sides = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                             std::hypot(a.x - c.x, a.y - c.y);
        if (glyphs::Cross(a, b, c) < -2 * shift * sides)
            fuzz::Fail("face triangle turns clockwise", 0);
    }
    const float back = -float(in.extrusion);
    for (const glyphs::MeshVertex& v : glyph.mesh.vertices)
        if (v.z > 0.0f || v.z < back) fuzz::Fail("mesh vertex off the solid's depth", 0);
    return 0;
}
