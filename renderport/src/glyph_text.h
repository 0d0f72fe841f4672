// Texts handed to the font services: unsigned 8-bit character codes that end
// at the first zero byte.
#pragma once

#include <cstdint>
#include <cstring>

#include "classlib/System.h"

// The number of characters of `Text` before its first zero byte.
inline std::size_t GlyphTextLength(const AnsiString& Text) {
    const void* zero = std::memchr(Text.data(), 0, Text.size());
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - Text.data())
                           : Text.size();
}

// The code of the character at `Index`, read as unsigned.
inline unsigned GlyphCode(const AnsiString& Text, std::size_t Index) {
    return static_cast<unsigned char>(Text[Index]);
}

// The index of `Code` in a block of `Count` glyphs starting at `First`, or -1
// when it lies outside the block. Wide arithmetic keeps any block sound.
inline std::int64_t GlyphIndex(unsigned Code, std::int32_t First, std::int32_t Count) {
    const std::int64_t index = std::int64_t{Code} - First;
    return index >= 0 && index < Count ? index : -1;
}

// The number of characters of `Text` before its first zero byte when every
// one of them lies in the block, else 0: a text to draw whole or not at all.
inline std::size_t BlockTextLength(const AnsiString& Text, std::int32_t First, std::int32_t Count) {
    const std::size_t length = GlyphTextLength(Text);
    for (std::size_t i = 0; i < length; ++i)
        if (GlyphIndex(GlyphCode(Text, i), First, Count) < 0) return 0;
    return length;
}
