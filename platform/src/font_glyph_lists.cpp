// wglUseFontOutlinesA and wglUseFontBitmapsA: glyph display lists for the
// font selected into a device context, compiled into the current context.
//
// Every argument is checked before the first list is compiled, so a refused
// call leaves the lists as they were. A code the font has no glyph for gets a
// list that only advances, by the width of the font's .notdef glyph.
#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdint>

#include "dc_object.h"
#include "font_charset.h"
#include "font_faces.h"
#include "font_lookup.h"
#include "font_object.h"
#include "font_ops.h"
#include "glyph_bitmap.h"
#include "glyph_gl_lists.h"
#include "glyph_outline_builder.h"

namespace platform::fonts {
namespace {

BOOL Fail(DWORD code) {
    ::SetLastError(code);
    return 0;
}

// The checks both generators share; 0 when the call may go on, else the error.
DWORD CheckCall(HDC dc, DWORD first, DWORD count, DWORD listBase, LOGFONTA* font) {
    auto* context = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!context) return ERROR_INVALID_HANDLE;
    // List 0 does not exist; the codes and list names must not wrap around.
    const std::uint64_t lastList = std::uint64_t(listBase) + count - 1;
    const std::uint64_t lastCode = std::uint64_t(first) + count - 1;
    if (count == 0 || listBase == 0 || lastList > UINT32_MAX || lastCode > UINT32_MAX)
        return ERROR_INVALID_PARAMETER;
    // The lists go into the current context; inside another list's
    // compilation glNewList would fail.
    if (!glXGetCurrentContext() || glyphs::CompilingList()) return ERROR_INVALID_FUNCTION;
    *font = SelectedFont(*context);
    return ERROR_SUCCESS;
}

}  // namespace

BOOL UseFontOutlines(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                     FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
    LOGFONTA font;
    if (DWORD error = CheckCall(dc, first, count, listBase, &font)) return Fail(error);
    if (!(deviation >= 0.0f) || !std::isfinite(deviation) || !(extrusion >= 0.0f) ||
        !std::isfinite(extrusion) || (format != WGL_FONT_LINES && format != WGL_FONT_POLYGONS))
        return Fail(ERROR_INVALID_PARAMETER);

    auto lock = FontLock();
    const ResolvedFace resolved = ResolveFace(font);
    if (!resolved.face) return Fail(ERROR_INVALID_DATA);
    glyphs::FaceTessellator tessellator;
    if (!tessellator.valid()) return Fail(ERROR_NOT_ENOUGH_MEMORY);

    const bool polygons = format == WGL_FONT_POLYGONS;
    const GLYPHMETRICSFLOAT missing = glyphs::MissingGlyphMetrics(resolved.face);
    glyphs::OutlineGlyph glyph;
    for (DWORD i = 0; i < count; ++i) {
        const GLuint list = listBase + i;
        const FT_UInt index = GlyphForCode(resolved.face, font.lfCharSet, first + i);
        const bool built =
            index != 0 && glyphs::BuildOutlineGlyph(resolved.face, index, deviation, extrusion,
                                                    polygons, resolved.style, tessellator, &glyph);
        if (built) {
            glyphs::CompileOutlineGlyph(list, glyph, polygons);
        } else {
            glyphs::CompileAdvanceOnly(list, missing.gmfCellIncX);
        }
        if (metrics) metrics[i] = built ? glyph.metrics : missing;
    }
    return 1;
}

BOOL UseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    LOGFONTA font;
    if (DWORD error = CheckCall(dc, first, count, listBase, &font)) return Fail(error);

    auto lock = FontLock();
    const ResolvedFace resolved = ResolveFace(font);
    if (!resolved.face) return Fail(ERROR_INVALID_DATA);
    if (!glyphs::SetPixelSize(resolved.face, font.lfHeight, font.lfWidth))
        return Fail(ERROR_INVALID_DATA);

    const glyphs::BitmapUnpackState unpack;
    const glyphs::BitmapGlyph missing = glyphs::MissingBitmapGlyph(resolved.face);
    glyphs::BitmapGlyph glyph;
    for (DWORD i = 0; i < count; ++i) {
        const GLuint list = listBase + i;
        const FT_UInt index = GlyphForCode(resolved.face, font.lfCharSet, first + i);
        const bool built =
            index != 0 && glyphs::RenderBitmapGlyph(resolved.face, index, resolved.style, &glyph);
        glyphs::CompileBitmapGlyph(list, built ? glyph : missing);
    }
    return 1;
}

}  // namespace platform::fonts
