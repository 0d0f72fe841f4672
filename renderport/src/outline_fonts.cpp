// TRenderPort: outline (3D) fonts as display lists, measuring and drawing text.
#include <GL/gl.h>

#include <new>
#include <optional>

#include "callback_scope.h"
#include "glyph_lists.h"
#include "glyph_text.h"
#include "record_charsets.h"
#include "renderport/RenderPort.h"
#include "shared_default_fonts.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

void DestroyOpenGLFont3D(OpenGLFont3D* Font) {
    if (Font == nullptr) return;
    record_charsets::Forget(Font);
    delete[] Font->GlyphMetrics;
    Font->GlyphMetrics = nullptr;
    glDeleteLists(Font->ListBase, Font->NumGlyphs);
    delete Font;
}

// Built in this panel's own context, the font is the one another panel of the
// share group built from the same properties, if there is one: the same lists.
void TRenderPort::Create3DFont() {
    if (!renderport::OnGuiThread("Create3DFont")) return;
    if (FFont3D != nullptr) {
        shared_fonts::FreeDefault(FRenderContext, FFont3D, true);
        FFont3D = nullptr;
    }
    const bool own = FRenderContext != nullptr && wglGetCurrentContext() == FRenderContext;
    std::optional<platform::GlyphBlockKey> key;
    if (own && FFont3D_Type != nullptr) key = shared_fonts::DefaultOutlineKey(*this);
    if (key && (FFont3D = shared_fonts::Adopt3D(FRenderContext, *key)) != nullptr) return;
    FFont3D = Create3DFont(FFont3D_Type, FFont3D_FirstGylph, FFont3D_NumGylph, FFont3D_MaxDeviation,
                           FFont3D_Extrustion, FWGLFontFormat);
    if (key && FFont3D != nullptr) shared_fonts::Register(FRenderContext, *key, *FFont3D);
}

OpenGLFont3D* TRenderPort::Create3DFont(TFont* Font, std::int32_t FirstGlyph,
                                        std::int32_t NumGlyphs, float MaxDeviation, float Extrusion,
                                        std::int32_t Format) {
    if (Font == nullptr || !ClipBlockToCodes(FirstGlyph, NumGlyphs)) return nullptr;
    // Core, forward-compatible and ES contexts have no display lists.
    if (!ContextHasDisplayLists()) return nullptr;
    // 0 when no block is free or no context is current.
    const GLuint listBase = glGenLists(NumGlyphs);
    if (listBase == 0) return nullptr;

    auto* record = new (std::nothrow) OpenGLFont3D;
    auto* metrics = new (std::nothrow) GLYPHMETRICSFLOAT[static_cast<std::size_t>(NumGlyphs)]();
    if (record == nullptr || metrics == nullptr) {
        // A block too large to keep metrics for: give the names back.
        delete record;
        delete[] metrics;
        glDeleteLists(listBase, NumGlyphs);
        return nullptr;
    }
    record->FirstGlyph = FirstGlyph;
    record->NumGlyphs = NumGlyphs;
    record->Extrusion = Extrusion;
    record->ListBase = listBase;
    record->GlyphMetrics = metrics;
    record_charsets::Remember(record, Font->Charset());

    HFONT font = SelectFontCopy(FWindowDC, *Font);
    // The record is returned whether or not the generation succeeds.
    wglUseFontOutlinesA(FWindowDC, static_cast<DWORD>(FirstGlyph), static_cast<DWORD>(NumGlyphs),
                        listBase, MaxDeviation, Extrusion, Format, metrics);
    DeleteObject(font);
    return record;
}

void TRenderPort::Get3DTextSize(const AnsiString& Text, double* Size) {
    Get3DTextSize(FFont3D, Text, Size);
}

// Width: the advances of all characters but the last plus the last one's
// black-box width; height likewise with the vertical advances; depth: the
// extrusion. A character outside the block makes the whole size 0, 0, 0.
void TRenderPort::Get3DTextSize(const OpenGLFont3D* Font3D, const AnsiString& Text, double* Size) {
    const std::size_t length = GlyphTextLength(Text);
    if (Font3D == nullptr || Size == nullptr || length == 0) return;
    Size[0] = 0;
    Size[1] = 0;
    Size[2] = Font3D->Extrusion;
    for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t g =
            GlyphIndex(GlyphCode(Text, i), Font3D->FirstGlyph, Font3D->NumGlyphs);
        if (g < 0 || Font3D->GlyphMetrics == nullptr) {
            Size[0] = Size[1] = Size[2] = 0.0;
            return;
        }
        const GLYPHMETRICSFLOAT& m = Font3D->GlyphMetrics[g];
        const bool last = i + 1 == length;
        Size[0] += last ? m.gmfBlackBoxX : m.gmfCellIncX;
        Size[1] += last ? m.gmfBlackBoxY : m.gmfCellIncY;
    }
}

void TRenderPort::Draw3DText(const AnsiString& Text) { Draw3DText(FFont3D, Text); }

// Only the list base and the front-face winding are restored; the glyph lists
// leave the modelview matrix advanced past the text.
void TRenderPort::Draw3DText(const OpenGLFont3D* Font3D, const AnsiString& Text) {
    if (Font3D == nullptr) return;
    const std::size_t length = BlockTextLength(Text, Font3D->FirstGlyph, Font3D->NumGlyphs);
    if (length == 0) return;
    glPushAttrib(GL_LIST_BIT);
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // Each character code then names its glyph's list directly (the names wrap
    // modulo 2^32 as the list base does).
    glListBase(Font3D->ListBase - static_cast<GLuint>(Font3D->FirstGlyph));
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, Text.data());
    glFrontFace(static_cast<GLenum>(frontFace));
    glPopAttrib();
}
