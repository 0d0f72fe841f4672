// TRenderPort: the text calls for Unicode (QString) and C strings, which turn
// the text into the 8-bit codes the font records are indexed by and go on as
// the AnsiString forms.
#include <string>

#include "platform/charset_text.h"
#include "record_charsets.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

// `Text` in the codes of the character set `Record` was built with.
AnsiString Encoded(const void* Record, const QString& Text) {
    const QList<uint> characters = Text.toUcs4();  // lone surrogates as U+FFFD
    const std::u32string text(characters.begin(), characters.end());
    return platform::EncodeForCharset(renderport::record_charsets::Of(Record), text);
}

AnsiString Codes(const char* Text) { return Text != nullptr ? AnsiString(Text) : AnsiString(); }

}  // namespace

void TRenderPort::Get3DTextSize(const char* Text, double* Size) {
    Get3DTextSize(FFont3D, Codes(Text), Size);
}
void TRenderPort::Get3DTextSize(const OpenGLFont3D* Font3D, const char* Text, double* Size) {
    Get3DTextSize(Font3D, Codes(Text), Size);
}
void TRenderPort::Get3DTextSize(const QString& Text, double* Size) {
    Get3DTextSize(FFont3D, Text, Size);
}
void TRenderPort::Get3DTextSize(const OpenGLFont3D* Font3D, const QString& Text, double* Size) {
    Get3DTextSize(Font3D, Encoded(Font3D, Text), Size);
}

void TRenderPort::Draw3DText(const char* Text) { Draw3DText(FFont3D, Codes(Text)); }
void TRenderPort::Draw3DText(const OpenGLFont3D* Font3D, const char* Text) {
    Draw3DText(Font3D, Codes(Text));
}
void TRenderPort::Draw3DText(const QString& Text) { Draw3DText(FFont3D, Text); }
void TRenderPort::Draw3DText(const OpenGLFont3D* Font3D, const QString& Text) {
    Draw3DText(Font3D, Encoded(Font3D, Text));
}

void TRenderPort::Draw2DText(const char* Text) { Draw2DText(FFont2D, Codes(Text)); }
void TRenderPort::Draw2DText(const OpenGLFont2D* Font2D, const char* Text) {
    Draw2DText(Font2D, Codes(Text));
}
void TRenderPort::Draw2DText(const QString& Text) { Draw2DText(FFont2D, Text); }
void TRenderPort::Draw2DText(const OpenGLFont2D* Font2D, const QString& Text) {
    Draw2DText(Font2D, Encoded(Font2D, Text));
}
