// Texts handed to the font services: unsigned 8-bit character codes that end
// at the first zero byte.
#pragma once

#include <algorithm>
#include <cstdint>

#include "classlib/System.h"

namespace renderport {

// The number of characters of `Text` before its first zero byte.
inline std::size_t GlyphTextLength(const cls::AnsiString& Text) {
    const std::size_t zero = Text.find('\0');
    return zero != cls::AnsiString::npos ? zero : Text.size();
}

// The code of the character at `Index`, read as unsigned.
inline unsigned GlyphCode(const cls::AnsiString& Text, std::size_t Index) {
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
inline std::size_t BlockTextLength(const cls::AnsiString& Text, std::int32_t First,
                                   std::int32_t Count) {
    const std::size_t length = GlyphTextLength(Text);
    for (std::size_t i = 0; i < length; ++i)
        if (GlyphIndex(GlyphCode(Text, i), First, Count) < 0) return 0;
    return length;
}

// Narrows a block of `Count` codes from `First` to the codes a text can hold,
// 0 to 255: glyphs outside can never be drawn or measured, and building them
// would only cost time and memory (a block of 2^31 codes exhausts it). False
// when no code of the block is left, the block is then refused as empty.
inline bool ClipBlockToCodes(std::int32_t& First, std::int32_t& Count) {
    if (Count <= 0) return false;
    const std::int64_t first = std::max<std::int64_t>(First, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{First} + Count, 256);
    if (first >= end) return false;
    First = static_cast<std::int32_t>(first);
    Count = static_cast<std::int32_t>(end - first);
    return true;
}

}  // namespace renderport
