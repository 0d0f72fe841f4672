// The step the outline and bitmap font builders share: the window-system font
// their glyph lists are generated from.
#pragma once

#include "classlib/Graphics.h"
#include "platform/winapi.h"

namespace renderport {

// The window-system description of `Font`'s handle, its height times
// `HeightScale`.
winapi::LOGFONTA FontDescription(const cls::TFont& Font, double HeightScale = 1.0);

// A window-system font of its own, made from `Font`'s handle and selected into
// `DC`, its height times `HeightScale`; the description and its handle stay
// untouched. The caller deletes it once the glyph lists are generated.
winapi::HFONT SelectFontCopy(winapi::HDC DC, const cls::TFont& Font, double HeightScale = 1.0);

}  // namespace renderport
