#include "bmp/header_check.h"

#include <QByteArray>
#include <bit>
#include <cstddef>

namespace classlib::bmp {

namespace {

std::uint32_t get16(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Starts from a fresh result, so fields already filled in are dropped and only the error has
// meaning.
HeaderCheck failed(const char* why) {
    HeaderCheck check;
    check.error = why;
    return check;
}

// What the information header says of the picture's size, before checking.
struct StoredSize {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows run top down
    std::uint32_t planes = 0;
};

// Reads the 12-byte core header or a 40- to 124-byte information header;
// an error text, or nullptr.
const char* ReadInfoHeader(const QByteArray& head, HeaderCheck& check, StoredSize& size) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    const std::uint32_t headerSize = get32(p + 14);
    if (headerSize == 12) {
        size.width = get16(p + 18);
        size.height = get16(p + 20);
        size.planes = get16(p + 22);
        check.bitsPerPixel = static_cast<int>(get16(p + 24));
        return nullptr;
    }
    if (headerSize < 40 || headerSize > 124) return "unknown information header";
    if (head.size() < 14 + 40) return "the file is too short";
    size.width = static_cast<std::int32_t>(get32(p + 18));
    size.height = static_cast<std::int32_t>(get32(p + 22));
    size.planes = get16(p + 26);
    check.bitsPerPixel = static_cast<int>(get16(p + 28));
    check.compression = get32(p + 30);
    return nullptr;
}

bool KnownDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: return true;
        default: return false;
    }
}

// The bits of each channel of a 16- or 32-bit file: its masks, or the
// defaults (5-5-5 and 8-8-8) without them; an error text, or nullptr.
const char* ReadChannelBits(const QByteArray& head, HeaderCheck& check) {
    if (check.bitsPerPixel != 16 && check.bitsPerPixel != 32) return nullptr;
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (check.bitsPerPixel == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (check.compression == kBitFields) {
        // The masks follow a 40-byte header and are part of the longer ones.
        if (head.size() < 14 + 40 + 12) return "the file is too short";
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
        for (int i = 0; i < 3; ++i) masks[i] = get32(p + 54 + std::ptrdiff_t{4} * i);
    }
    for (int i = 0; i < 3; ++i) check.channelBits[i] = std::popcount(masks[i]);
    return nullptr;
}

// Whether the file holds the pixel data its header describes (`width` x
// `height`, as wide as read); an error text, or nullptr.
const char* CheckPixelData(const HeaderCheck& check, std::int64_t width, std::int64_t height,
                           std::int64_t fileSize) {
    if (check.pixelOffset >= fileSize) return "the file is truncated";
    if (check.compression == kRgb || check.compression == kBitFields) {
        const std::int64_t rowBytes = ((width * check.bitsPerPixel + 31) / 32) * 4;
        if (std::int64_t{check.pixelOffset} + rowBytes * height > fileSize)
            return "the file is truncated";
        return nullptr;
    }
    if ((check.compression == kRle8 && check.bitsPerPixel == 8) ||
        (check.compression == kRle4 && check.bitsPerPixel == 4))
        return nullptr;
    return "unsupported compression";
}

}  // namespace

HeaderCheck CheckHeader(QIODevice& device, std::int64_t maxBytes) {
    device.seek(0);
    const QByteArray head = device.read(14 + 124);
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    if (head.size() < 14 + 12) return failed("the file is too short");
    if (p[0] != 'B' || p[1] != 'M') return failed("no BMP signature");

    HeaderCheck check;
    StoredSize size;
    if (const char* error = ReadInfoHeader(head, check, size)) return failed(error);
    if (size.planes != 1) return failed("the number of planes is not 1");
    if (size.width <= 0) return failed("the width is zero or negative");
    if (size.height == 0) return failed("the height is zero");
    check.topDown = size.height < 0;
    const std::int64_t height = size.height < 0 ? -size.height : size.height;
    if (!KnownDepth(check.bitsPerPixel)) return failed("unsupported bits per pixel");
    if (size.width * height > maxBytes / 4) return failed("the image is too large");
    check.width = static_cast<int>(size.width);
    check.height = static_cast<int>(height);

    if (const char* error = ReadChannelBits(head, check)) return failed(error);
    check.pixelOffset = get32(p + 10);
    if (const char* error = CheckPixelData(check, size.width, height, device.size()))
        return failed(error);
    return check;
}

}  // namespace classlib::bmp
