// glBindBuffer (GL 1.5) is exported by the GL dispatch library itself, so the
// engine needs no window system's entry-point lookup for it.
#define GL_GLEXT_PROTOTYPES
#include "glyphs/glyph_gl_lists.h"

#include <GL/glext.h>

#include <cstddef>
#include <cstdio>

namespace glyphs {
namespace {

// The mesh as its one run of separate triangles. Mesa's display lists replay a
// run that mixes strips, fans and triangles, or holds several strips,
// wrongly in feedback and selection mode (and may crash there); a run of one
// primitive comes back right. A normal is only given where it changes.
void EmitMesh(const GlyphMesh& mesh) {
    if (mesh.vertices.empty()) return;
    glBegin(GL_TRIANGLES);
    const MeshVertex* last = nullptr;
    for (const MeshVertex& v : mesh.vertices) {
        if (!last || v.nx != last->nx || v.ny != last->ny || v.nz != last->nz)
            glNormal3f(v.nx, v.ny, v.nz);
        glVertex3f(v.x, v.y, v.z);
        last = &v;
    }
    glEnd();
}

// Each contour as a line loop of its own, for the reason above: Mesa replays
// a run of several loops wrongly in feedback and selection mode (edges lost,
// or a crash). A translation by nothing keeps the loops apart and changes no
// state.
void EmitLines(const std::vector<Contour>& contours) {
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const Contour& c = contours[k];
        if (k > 0) glTranslatef(0.0f, 0.0f, 0.0f);
        glBegin(GL_LINE_LOOP);
        for (Point p : c) glVertex3f(float(p.x), float(p.y), 0.0f);
        glEnd();
    }
}

bool HasUnpackBuffers() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 2 || (major == 2 && minor >= 1);
}

}  // namespace

void CompileOutlineGlyph(GLuint list, const OutlineGlyph& glyph, bool polygons) {
    glNewList(list, GL_COMPILE);
    if (polygons) {
        glFrontFace(GL_CCW);
        EmitMesh(glyph.mesh);
    } else {
        EmitLines(glyph.contours);
    }
    glTranslatef(glyph.metrics.gmfCellIncX, glyph.metrics.gmfCellIncY, 0.0f);
    glEndList();
}

void CompileAdvanceOnly(GLuint list, float advance) {
    glNewList(list, GL_COMPILE);
    glTranslatef(advance, 0.0f, 0.0f);
    glEndList();
}

void CompileBitmapGlyph(GLuint list, const BitmapGlyph& glyph) {
    // An empty glyph (a space, a code the font lacks) still needs a valid
    // pointer: Mesa compiles glBitmap with a null one as GL_OUT_OF_MEMORY and
    // drops it, and with it the raster position's advance.
    static const GLubyte kNoBits[1] = {0};
    const bool empty = glyph.width <= 0 || glyph.height <= 0 || glyph.bits.empty();
    glNewList(list, GL_COMPILE);
    glBitmap(empty ? 0 : glyph.width, empty ? 0 : glyph.height, glyph.xorig, glyph.yorig,
             glyph.advance, 0.0f, empty ? kNoBits : glyph.bits.data());
    glEndList();
}

BitmapUnpackState::BitmapUnpackState() {
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swapBytes_);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows_);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
    if (HasUnpackBuffers()) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
        if (unpackBuffer_ != 0) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

BitmapUnpackState::~BitmapUnpackState() {
    glPixelStorei(GL_UNPACK_SWAP_BYTES, swapBytes_);
    glPixelStorei(GL_UNPACK_LSB_FIRST, lsbFirst_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows_);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
    if (unpackBuffer_ != 0) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer_));
}

bool CompilingList() {
    GLint index = 0;
    glGetIntegerv(GL_LIST_INDEX, &index);
    return index != 0;
}

}  // namespace glyphs
