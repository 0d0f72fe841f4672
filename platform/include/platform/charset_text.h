// Unicode text turned into the 8-bit codes of a font's character set, by the
// same mapping the glyph-list calls read the codes with (wglUseFontOutlinesA,
// wglUseFontBitmapsA): ANSI and DEFAULT are Windows-1252, SYMBOL takes the
// codes as they are (and U+F000 + code), the others their code pages.
#pragma once

#include <string>
#include <string_view>

#include "platform/winapi.h"

namespace platform {

// The character a set draws in place of one it lacks.
inline constexpr char kCharsetDefaultCharacter = '?';

// `text` in `charset`'s codes, kCharsetDefaultCharacter for every character
// the set lacks.
std::string EncodeForCharset(winapi::BYTE charset, std::u32string_view text);

}  // namespace platform
