// wglUseFontOutlinesA and wglUseFontBitmapsA: glyph display lists for the
// font selected into a device context, compiled into the current context.
//
// Every argument is checked before the first list is compiled, so a refused
// call leaves the lists as they were (running out of memory midway is the one
// failure that can leave some made). A code the font has no glyph for gets a
// list that only advances, by the width of the font's .notdef glyph.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "dc_object.h"
#include "font_object.h"
#include "font_ops.h"
#include "font_outlines_ahead.h"
#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/font_lookup.h"
#include "glyphs/glyph_bitmap.h"
#include "glyphs/glyph_block_key.h"
#include "glyphs/glyph_gl_lists.h"
#include "glyphs/glyph_outline_batch.h"
#include "glyphs/glyph_outline_builder.h"
#include "platform/platform.h"

using namespace winapi;

namespace platform::fonts {

// The glyph engine's face lookup, by the short names the binding's font code uses.
using glyphs::FontLock;
using glyphs::GlyphForCode;
using glyphs::ResolvedFace;
using glyphs::ResolveFace;

namespace {

BOOL Fail(DWORD code) {
    ::SetLastError(code);
    return 0;
}

// The checks both generators share; 0 when the call may go on, else the error.
DWORD CheckCall(bool contextCurrent, HDC dc, DWORD first, DWORD count, DWORD listBase,
                LOGFONTA* font) {
    auto* context = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!context) return ERROR_INVALID_HANDLE;
    // List 0 does not exist; the codes and list names must not wrap around.
    const std::uint64_t lastList = std::uint64_t(listBase) + count - 1;
    const std::uint64_t lastCode = std::uint64_t(first) + count - 1;
    if (count == 0 || listBase == 0 || lastList > UINT32_MAX || lastCode > UINT32_MAX)
        return ERROR_INVALID_PARAMETER;
    // The lists go into the current context; inside another list's
    // compilation glNewList would fail.
    if (!contextCurrent || glyphs::CompilingList()) return ERROR_INVALID_FUNCTION;
    *font = SelectedFont(*context);
    return ERROR_SUCCESS;
}

// The list of one code: its glyph (`found`), or only the advance of the
// font's missing glyph; then its metrics go out, and its geometry is done with.
void CompileCodeList(GLuint list, bool found, glyphs::OutlineGlyph& glyph, bool polygons,
                     const GLYPHMETRICSFLOAT& missing, GLYPHMETRICSFLOAT* metrics) {
    if (found)
        glyphs::CompileOutlineGlyph(list, glyph, polygons);
    else
        glyphs::CompileAdvanceOnly(list, missing.gmfCellIncX);
    if (metrics) *metrics = found ? glyph.metrics : missing;
    glyph = {};
}

// The lists of glyphs built ahead, as the call compiles the ones it builds.
BOOL CompilePrepared(PreparedOutlines& prepared, DWORD listBase, GLYPHMETRICSFLOAT* metrics) {
    if (!prepared.faceFound) return Fail(ERROR_INVALID_DATA);
    try {
        for (std::size_t i = 0; i < prepared.glyphs.size(); ++i)
            CompileCodeList(listBase + DWORD(i), prepared.found[i], prepared.glyphs[i], true,
                            prepared.missing, metrics ? metrics + i : nullptr);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return 1;
}

}  // namespace

BOOL UseFontOutlines(bool contextCurrent, HDC dc, DWORD first, DWORD count, DWORD listBase,
                     FLOAT deviation, FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
    LOGFONTA font;
    if (DWORD error = CheckCall(contextCurrent, dc, first, count, listBase, &font))
        return Fail(error);
    if (!glyphs::OutlineArgumentsValid(first, count, deviation, extrusion, format))
        return Fail(ERROR_INVALID_PARAMETER);

    const bool polygons = format == WGL_FONT_POLYGONS;
    if (polygons) {
        const glyphs::GlyphBlockKey key =
            glyphs::OutlineBlockKey(font, first, count, deviation, extrusion, format);
        if (auto prepared = TakePreparedOutlines(key))
            return CompilePrepared(*prepared, listBase, metrics);
    }

    auto lock = FontLock();
    const ResolvedFace resolved = ResolveFace(font);
    if (!resolved.face) return Fail(ERROR_INVALID_DATA);
    const GLYPHMETRICSFLOAT missing = glyphs::MissingGlyphMetrics(resolved.face);

    // Blocks of glyphs: read with FreeType here, tessellated on worker
    // threads, compiled here in order as they come.
    constexpr DWORD kBlock = 256;
    std::vector<glyphs::OutlineGlyph> block;
    std::vector<bool> found;
    try {
        for (DWORD start = 0; start < count; start += kBlock) {
            const DWORD n = std::min(kBlock, count - start);
            block.assign(n, {});
            found.assign(n, false);
            auto load = [&](std::size_t i) {
                found[i] = LoadCodeGlyph(resolved, font.lfCharSet, first + start + DWORD(i),
                                         deviation, &block[i]);
            };
            auto compile = [&](std::size_t i) {
                CompileCodeList(listBase + start + DWORD(i), found[i], block[i], polygons, missing,
                                metrics ? metrics + start + i : nullptr);
            };
            if (polygons) {
                glyphs::BuildInOrder(block, extrusion, load, compile);
            } else {
                for (std::size_t i = 0; i < n; ++i) {
                    load(i);
                    compile(i);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return 1;
}

BOOL UseFontBitmaps(bool contextCurrent, HDC dc, DWORD first, DWORD count, DWORD listBase) {
    LOGFONTA font;
    if (DWORD error = CheckCall(contextCurrent, dc, first, count, listBase, &font))
        return Fail(error);

    auto lock = FontLock();
    const ResolvedFace resolved = ResolveFace(font);
    if (!resolved.face) return Fail(ERROR_INVALID_DATA);
    if (!glyphs::SetPixelSize(resolved.face, font.lfHeight, font.lfWidth))
        return Fail(ERROR_INVALID_DATA);

    const glyphs::BitmapUnpackState unpack;
    try {
        const glyphs::BitmapGlyph missing = glyphs::MissingBitmapGlyph(resolved.face);
        glyphs::BitmapGlyph glyph;
        for (DWORD i = 0; i < count; ++i) {
            const GLuint list = listBase + i;
            const FT_UInt index = GlyphForCode(resolved.face, font.lfCharSet, first + i);
            const bool built = index != 0 && glyphs::RenderBitmapGlyph(resolved.face, index,
                                                                       resolved.style, &glyph);
            glyphs::CompileBitmapGlyph(list, built ? glyph : missing);
        }
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return 1;
}

}  // namespace platform::fonts

namespace platform {

void LoadFontsAhead() { glyphs::LoadConfigurationAhead(); }

}  // namespace platform
