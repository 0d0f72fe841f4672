// Filling glyph contours with triangles through the GLU tessellator, which
// needs no GL context. The non-zero winding rule is the fill rule of
// TrueType and PostScript outlines: holes wound against their outer contour
// stay empty, overlapping contours wound alike fill their union, and
// self-intersections are resolved with new vertices.
#pragma once

#include <vector>

#include "glyphs/glyph_geometry.h"

struct GLUtesselator;

namespace glyphs {

class FaceTessellator {
public:
    FaceTessellator();
    ~FaceTessellator();
    FaceTessellator(const FaceTessellator&) = delete;
    FaceTessellator& operator=(const FaceTessellator&) = delete;

    // False when GLU could not make a tessellator (out of memory).
    bool valid() const { return tess_ != nullptr; }

    // The face the contours enclose, as GLU's fans, strips and triangles
    // (few vertices per triangle), every triangle counter-clockwise seen from
    // +z. Empty when the contours enclose nothing or GLU failed on them.
    FaceMesh Fill(const std::vector<Contour>& contours);

private:
    GLUtesselator* tess_;
};

}  // namespace glyphs
