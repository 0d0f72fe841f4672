// The check a BMP file passes before it is decoded: its signature, a header
// this system knows, a size within bounds and a file long enough for its rows.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <string>

namespace classlib::bmp {

inline constexpr std::uint32_t kRgb = 0;
inline constexpr std::uint32_t kRle8 = 1;
inline constexpr std::uint32_t kRle4 = 2;
inline constexpr std::uint32_t kBitFields = 3;

struct HeaderCheck {
    std::string error;  // empty when the file may be decoded
    int width = 0;
    int height = 0;  // rows, whichever way they run
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t pixelOffset = 0;
    // Bits of the red, green and blue channels of a 16- or 32-bit file.
    int channelBits[3] = {8, 8, 8};
};

// Reads the headers of the BMP file on `device` (from its start; the position
// is left anywhere). `maxBytes` bounds width x height x 4.
HeaderCheck CheckHeader(QIODevice& device, std::int64_t maxBytes);

}  // namespace classlib::bmp
