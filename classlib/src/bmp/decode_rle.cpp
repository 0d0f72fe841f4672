#include "bmp/decode_rle.h"

namespace classlib::bmp {

std::string DecodeRle(const QByteArray& stream, bool rle4, bool topDown, QImage& image) {
    const auto* data = reinterpret_cast<const unsigned char*>(stream.constData());
    const qsizetype size = stream.size();
    const int width = image.width();
    const int height = image.height();
    image.fill(0);
    qsizetype at = 0;
    long x = 0;
    long y = 0;  // stream rows: bottom first unless top-down
    // Pixels past the end of their row or below the last row are dropped:
    // writers pad rows with pixels of their own.
    const auto put = [&](unsigned char index) {
        if (x < width && y < height)
            image.scanLine(topDown ? int(y) : height - 1 - int(y))[x] = index;
        ++x;
    };
    while (true) {
        if (at + 2 > size) {
            if (y >= height) return {};  // every row ended: no end-of-bitmap mark needed
            return "the pixel data is truncated";
        }
        const unsigned count = data[at];
        const unsigned value = data[at + 1];
        at += 2;
        if (count > 0) {  // `count` pixels of one index, or of two alternating ones
            for (unsigned i = 0; i < count; ++i)
                put(rle4 ? static_cast<unsigned char>(i % 2 ? value & 0x0F : value >> 4)
                         : static_cast<unsigned char>(value));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return {};
        } else if (value == 2) {  // move by (dx, dy)
            if (at + 2 > size) return "the pixel data is truncated";
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {  // `value` pixels given one by one, padded to a 16-bit boundary
            const qsizetype bytes = rle4 ? (qsizetype(value) + 1) / 2 : qsizetype(value);
            if (at + bytes > size) return "the pixel data is truncated";
            for (unsigned i = 0; i < value; ++i) {
                const unsigned char byte = data[at + (rle4 ? i / 2 : i)];
                put(rle4 ? static_cast<unsigned char>(i % 2 ? byte & 0x0F : byte >> 4) : byte);
            }
            at += bytes + (bytes & 1);
        }
    }
}

}  // namespace classlib::bmp
