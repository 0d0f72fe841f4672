// The colour levels of a logical palette for a palette-based pixel format.
#pragma once

#include <cstdint>

// The level (0 to 255) of one colour component in palette entry `Index`: the
// component's `Bits` bits at `Shift` of the index, spread evenly over 0..255
// with a truncating division. A component of 0 bits is 0 in every entry, and
// bits shifted beyond the index are 0, so no division by zero and no
// out-of-range shift can occur.
std::uint8_t PaletteLevel(std::uint32_t Index, std::uint8_t Bits, std::uint8_t Shift);

// Entry counts the palette record can hold: 2 to the power of the colour bits,
// which must fit its 16-bit entry count. 0 when it does not (16 or more bits).
std::uint32_t PaletteEntryCount(std::uint8_t ColorBits);
