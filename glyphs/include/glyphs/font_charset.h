// 8-bit character codes of a LOGFONTA character set, mapped to Unicode and
// to the glyphs of a face.
//
// ANSI (0) and DEFAULT (1) are Windows-1252. SYMBOL (2) fonts are looked up
// through their own encoding (the symbol cmap at code or 0xF000 + code, or a
// Type 1 font's built-in encoding), other fonts by the code as it is. The single-byte code pages of
// the other character sets (Central European 1250, Cyrillic 1251, Greek 1253, Turkish 1254, Hebrew
// 1255, Arabic 1256, Baltic 1257, Vietnamese 1258, Thai 874, OEM 437, Mac Roman) are mapped through
// the C library's converters; every other set, and any code the converter does not know, is read as
// Latin-1 (code = character).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>

#include "glyphs/font_records.h"

namespace glyphs {

inline constexpr winapi::BYTE kSymbolCharset = 2;

// The character of `code` (0..255) in `charset`; codes above 255 are none (0).
char32_t CharsetToUnicode(winapi::BYTE charset, unsigned code);

// The character a set draws in place of one it lacks: '?', as every
// single-byte code page of the old platform defines it.
inline constexpr char kDefaultCharacter = '?';

// The 8-bit code of `ch` in `charset` (the lowest, where two codes map to it),
// or -1 when the set has none. A symbol set takes U+0000..U+00FF and the
// private-use U+F000..U+F0FF its fonts are read at as the codes they name.
int UnicodeToCharset(winapi::BYTE charset, char32_t ch);

// `text` as the 8-bit codes of `charset`, kDefaultCharacter for every
// character the set lacks: the inverse of CharsetToUnicode.
std::string EncodeInCharset(winapi::BYTE charset, std::u32string_view text);

// The glyph of `code` in `face`, 0 when the font has none. Selects the cmap it
// needs; call with FontLock held.
FT_UInt GlyphForCode(FT_Face face, winapi::BYTE charset, unsigned code);

}  // namespace glyphs
