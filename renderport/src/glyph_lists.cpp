/*
 * Reads a font's description, scales its height, and selects a new font made from it into the
 * device context.
 */
#include "glyph_lists.h"

#include <cmath>

using namespace cls;
using namespace winapi;

namespace renderport {

LOGFONTA FontDescription(const TFont& Font, double HeightScale) {
    LOGFONTA description{};
    GetObjectA(Font.Handle(), sizeof(LOGFONTA), &description);
    // Rounds halves away from zero and keeps the sign: -13 times 1.5 is -19.5, stored as -20.
    if (HeightScale != 1.0)
        description.lfHeight = static_cast<LONG>(std::lround(description.lfHeight * HeightScale));
    return description;
}

HFONT SelectFontCopy(HDC DC, const TFont& Font, double HeightScale) {
    const LOGFONTA description = FontDescription(Font, HeightScale);
    HFONT font = CreateFontIndirectA(&description);
    SelectObject(DC, font);
    return font;
}

}  // namespace renderport
