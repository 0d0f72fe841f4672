// GL emission of built glyphs: one display list per glyph, compiled into the
// current context. The geometry comes from glyph_outline_builder and
// glyph_bitmap; nothing here decides shapes.
#pragma once

#include <GL/gl.h>

#include "glyphs/glyph_bitmap.h"
#include "glyphs/glyph_outline_builder.h"

namespace glyphs {

// Compiles list `list` for an outline glyph and ends it by moving to the
// next glyph's origin (glTranslatef by the advance, in em units).
//
// Polygons: the glyph's mesh as one GL_TRIANGLES run, without the triangles
// that have two corners in one place; all are counter-clockwise seen from
// outside, and the list sets glFrontFace(GL_CCW) so that culling and
// two-sided lighting see them so. Lines: every contour as a GL_LINE_LOOP at
// z = 0.
void CompileOutlineGlyph(GLuint list, const OutlineGlyph& glyph, bool polygons);

// An empty glyph that only advances.
void CompileAdvanceOnly(GLuint list, float advance);

// Compiles list `list` as one glBitmap of the glyph, which moves the raster
// position by the advance. Call inside a BitmapUnpackState.
void CompileBitmapGlyph(GLuint list, const BitmapGlyph& glyph);

// Sets the pixel-unpack state glBitmap reads BitmapGlyph::bits with
// (alignment 1, no swapping, no row length or skips, most significant bit
// first, no pixel-unpack buffer) and puts back the caller's on destruction.
class BitmapUnpackState {
public:
    BitmapUnpackState();
    ~BitmapUnpackState();
    BitmapUnpackState(const BitmapUnpackState&) = delete;
    BitmapUnpackState& operator=(const BitmapUnpackState&) = delete;

private:
    GLint swapBytes_ = 0, lsbFirst_ = 0, rowLength_ = 0, skipRows_ = 0, skipPixels_ = 0,
          alignment_ = 4;
    GLint unpackBuffer_ = 0;  // a bound pixel-unpack buffer (GL 2.1) is unbound meanwhile
};

// True while the current context is compiling a display list of its own.
bool CompilingList();

}  // namespace glyphs
