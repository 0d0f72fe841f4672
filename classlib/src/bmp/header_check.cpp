#include "bmp/header_check.h"

#include <QByteArray>
#include <bit>

namespace classlib::bmp {

namespace {

std::uint32_t get16(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

HeaderCheck failed(const char* why) {
    HeaderCheck check;
    check.error = why;
    return check;
}

}  // namespace

HeaderCheck CheckHeader(QIODevice& device, std::int64_t maxBytes) {
    device.seek(0);
    const QByteArray head = device.read(14 + 124);
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    if (head.size() < 14 + 12) return failed("the file is too short");
    if (p[0] != 'B' || p[1] != 'M') return failed("no BMP signature");
    const std::uint32_t pixelOffset = get32(p + 10);
    const std::uint32_t headerSize = get32(p + 14);

    HeaderCheck check;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    if (headerSize == 12) {
        width = get16(p + 18);
        height = get16(p + 20);
        planes = get16(p + 22);
        check.bitsPerPixel = static_cast<int>(get16(p + 24));
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (head.size() < 14 + 40) return failed("the file is too short");
        width = static_cast<std::int32_t>(get32(p + 18));
        height = static_cast<std::int32_t>(get32(p + 22));
        planes = get16(p + 26);
        check.bitsPerPixel = static_cast<int>(get16(p + 28));
        check.compression = get32(p + 30);
    } else {
        return failed("unknown information header");
    }
    if (planes != 1) return failed("the number of planes is not 1");
    if (width <= 0) return failed("the width is zero or negative");
    if (height == 0) return failed("the height is zero");
    check.topDown = height < 0;
    if (height < 0) height = -height;
    switch (check.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return failed("unsupported bits per pixel");
    }
    if (width * height > maxBytes / 4) return failed("the image is too large");
    check.width = static_cast<int>(width);
    check.height = static_cast<int>(height);

    if (check.bitsPerPixel == 16 || check.bitsPerPixel == 32) {
        std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16 bits without masks: 5-5-5
        if (check.bitsPerPixel == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        if (check.compression == kBitFields) {
            // The masks follow a 40-byte header and are part of the longer ones.
            if (head.size() < 14 + 40 + 12) return failed("the file is too short");
            for (int i = 0; i < 3; ++i) masks[i] = get32(p + 54 + 4 * i);
        }
        for (int i = 0; i < 3; ++i) check.channelBits[i] = std::popcount(masks[i]);
    }
    check.pixelOffset = pixelOffset;
    const std::int64_t fileSize = device.size();
    if (pixelOffset >= fileSize) return failed("the file is truncated");
    if (check.compression == kRgb || check.compression == kBitFields) {
        const std::int64_t rowBytes = ((width * check.bitsPerPixel + 31) / 32) * 4;
        if (std::int64_t(pixelOffset) + rowBytes * height > fileSize)
            return failed("the file is truncated");
    } else if (!(check.compression == kRle8 && check.bitsPerPixel == 8) &&
               !(check.compression == kRle4 && check.bitsPerPixel == 4)) {
        return failed("unsupported compression");
    }
    return check;
}

}  // namespace classlib::bmp
