/*
 * Unpacks a run-length coded BMP pixel stream into an image that already has its size and holds
 * one index per byte. The stream is read in pairs: a non-zero first byte starts a run, a zero one
 * an escape. The position carries over from pair to pair, and runs are checked against the image
 * before they are written. An empty result means success; after an error the image may be partly
 * filled.
 */
#include "Bitmaps_rle.h"

namespace classlib::bmp {

std::string DecodeRle(const QByteArray& stream, bool rle4, bool topDown, QImage& image) {
    const auto* data = reinterpret_cast<const unsigned char*>(stream.constData());
    const qsizetype size = stream.size();
    const int width = image.width();
    const int height = image.height();
    // Pixels that a move or an early end skips keep index 0.
    image.fill(0);
    qsizetype at = 0;
    int x = 0;
    int y = 0;  // stream rows: bottom first unless top-down
    const auto row = [&](int streamRow) {
        return image.scanLine(topDown ? streamRow : height - 1 - streamRow);
    };
    while (true) {
        if (at + 2 > size) {
            if (y >= height) return {};  // every row ended: no end-of-bitmap mark needed
            return "the pixel data is truncated";
        }
        const unsigned count = data[at];
        const unsigned value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (y >= height || x + int(count) > width) return "a run leaves the image";
            uchar* line = row(y);
            // Four-bit runs alternate two indices, high half first: count 5 with 0x12 gives 1 2 1
            // 2 1.
            for (unsigned i = 0; i < count; ++i)
                line[x + int(i)] = rle4 ? static_cast<uchar>(i % 2 ? value & 0x0F : value >> 4)
                                        : static_cast<uchar>(value);
            x += int(count);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return {};
        } else if (value == 2) {  // move by (dx, dy)
            if (at + 2 > size) return "the pixel data is truncated";
            x += data[at];
            y += data[at + 1];
            at += 2;
            // Resting just past the edge is allowed; the next run is checked anyway.
            if (x > width || y > height) return "a move leaves the image";
        } else {  // `value` pixels given one by one, padded to a 16-bit boundary
            const qsizetype bytes = rle4 ? (qsizetype(value) + 1) / 2 : qsizetype(value);
            // Five 4-bit pixels take 3 bytes and advance by 4.
            const qsizetype padded = bytes + (bytes & 1);
            if (at + bytes > size) return "the pixel data is truncated";
            if (y >= height || x + int(value) > width) return "a run leaves the image";
            uchar* line = row(y);
            for (unsigned i = 0; i < value; ++i) {
                const unsigned char byte = data[at + (rle4 ? i / 2 : i)];
                line[x + int(i)] = rle4 ? static_cast<uchar>(i % 2 ? byte & 0x0F : byte >> 4) : byte;
            }
            x += int(value);
            at += padded;
        }
    }
}

}  // namespace classlib::bmp
