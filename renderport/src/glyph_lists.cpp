#include "glyph_lists.h"

using namespace winapi;

HFONT SelectFontCopy(HDC DC, const TFont& Font) {
    LOGFONTA description{};
    GetObjectA(Font.Handle(), sizeof(LOGFONTA), &description);
    HFONT font = CreateFontIndirectA(&description);
    SelectObject(DC, font);
    return font;
}
