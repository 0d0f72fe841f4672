// TRenderPort: bitmap (2D) fonts as display lists and raster text.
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

void DestroyOpenGLFont2D(OpenGLFont2D* Font) {
    if (Font == nullptr) return;
    record_charsets::Forget(Font);
    glDeleteLists(Font->ListBase, Font->NumGlyphs);
    delete Font;
}

// As Create3DFont(): in this panel's own context, the lists another panel of
// the share group built from the same properties are used again.
void TRenderPort::Create2DFont() {
    if (!renderport::OnGuiThread("Create2DFont")) return;
    if (FFont2D != nullptr) {
        shared_fonts::FreeDefault(FRenderContext, FFont2D, true);
        FFont2D = nullptr;
    }
    const bool own = FRenderContext != nullptr && wglGetCurrentContext() == FRenderContext;
    std::optional<platform::GlyphBlockKey> key;
    if (own && FFont2D_Type != nullptr)
        key = shared_fonts::BitmapKey(*FFont2D_Type, FFont2D_FirstGylph, FFont2D_NumGylph,
                                      DevicePixelRatio());
    if (key && (FFont2D = shared_fonts::Adopt2D(FRenderContext, *key)) != nullptr) return;
    FFont2D = Create2DFont(FFont2D_Type, FFont2D_FirstGylph, FFont2D_NumGylph);
    if (key && FFont2D != nullptr) shared_fonts::Register(FRenderContext, *key, *FFont2D);
}

OpenGLFont2D* TRenderPort::Create2DFont(TFont* Font, std::int32_t FirstGlyph,
                                        std::int32_t NumGlyphs) {
    if (Font == nullptr || !ClipBlockToCodes(FirstGlyph, NumGlyphs)) return nullptr;
    // Core, forward-compatible and ES contexts have no display lists.
    if (!ContextHasDisplayLists()) return nullptr;
    // 0 when no block is free or no context is current.
    const GLuint listBase = glGenLists(NumGlyphs);
    if (listBase == 0) return nullptr;

    auto* record = new (std::nothrow) OpenGLFont2D;
    if (record == nullptr) {
        glDeleteLists(listBase, NumGlyphs);
        return nullptr;
    }
    record->FirstGlyph = FirstGlyph;
    record->NumGlyphs = NumGlyphs;
    record->ListBase = listBase;
    record_charsets::Remember(record, Font->Charset());

    // The font's height is in logical pixels, as the toolkit's are; the glyphs
    // are drawn in device pixels, so they are made that much taller.
    HFONT font = SelectFontCopy(FWindowDC, *Font, DevicePixelRatio());
    // The record is returned whether or not the generation succeeds.
    wglUseFontBitmapsA(FWindowDC, static_cast<DWORD>(FirstGlyph), static_cast<DWORD>(NumGlyphs),
                       listBase);
    DeleteObject(font);
    return record;
}

void TRenderPort::Draw2DText(const AnsiString& Text) { Draw2DText(FFont2D, Text); }

// Draws at the current raster position in the current raster colour; each
// glyph list moves the position on to the next glyph. Only the list base is
// restored.
void TRenderPort::Draw2DText(const OpenGLFont2D* Font2D, const AnsiString& Text) {
    if (Font2D == nullptr) return;
    const std::size_t length = BlockTextLength(Text, Font2D->FirstGlyph, Font2D->NumGlyphs);
    if (length == 0) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(Font2D->ListBase - static_cast<GLuint>(Font2D->FirstGlyph));
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, Text.data());
    glPopAttrib();
}
