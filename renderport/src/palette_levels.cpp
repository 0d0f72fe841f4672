// The colour levels of a logical palette for a palette-based pixel format.
#include "palette_levels.h"

std::uint8_t PaletteLevel(std::uint32_t Index, std::uint8_t Bits, std::uint8_t Shift) {
    if (Bits == 0 || Shift >= 32) return 0;
    const std::uint64_t mask = Bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Bits) - 1;
    const std::uint64_t value = (std::uint64_t{Index} >> Shift) & mask;
    // value <= mask, so the quotient lies in 0..255; value < 2^32, so the
    // product cannot overflow.
    return static_cast<std::uint8_t>(value * 255u / mask);
}

std::uint32_t PaletteEntryCount(std::uint8_t ColorBits) {
    if (ColorBits >= 16) return 0;
    return std::uint32_t{1} << ColorBits;
}
