// Filling glyph contours with triangles through the GLU tessellator, which
// needs no GL context. The non-zero winding rule is the fill rule of
// TrueType and PostScript outlines: holes wound against their outer contour
// stay empty, overlapping contours wound alike fill their union, and
// self-intersections are resolved with new vertices.
#pragma once

#include <vector>

#include "glyph_geometry.h"

struct GLUtesselator;

namespace platform::glyphs {

class FaceTessellator {
public:
    FaceTessellator();
    ~FaceTessellator();
    FaceTessellator(const FaceTessellator&) = delete;
    FaceTessellator& operator=(const FaceTessellator&) = delete;

    // False when GLU could not make a tessellator (out of memory).
    bool valid() const { return tess_ != nullptr; }

    // Triangles filling the contours, three points each, every one
    // counter-clockwise seen from +z; degenerate ones are left out. Empty when
    // the contours enclose nothing or the tessellator failed on them.
    std::vector<Point> Fill(const std::vector<Contour>& contours);

private:
    GLUtesselator* tess_;
};

}  // namespace platform::glyphs
