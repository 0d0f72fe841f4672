/*
 * Passes charset encoding on to the glyph engine.
 */
#include "platform/charset_text.h"

#include "glyphs/font_charset.h"

namespace platform {

// The build stops if the two constants differ.
static_assert(kCharsetDefaultCharacter == glyphs::kDefaultCharacter);

std::string EncodeForCharset(winapi::BYTE charset, std::u32string_view text) {
    return glyphs::EncodeInCharset(charset, text);
}

}  // namespace platform
