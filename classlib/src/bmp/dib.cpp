// Device-independent bitmaps: layout, encoding from a QImage, and decoding
// (which hands the blocks, behind a file header, to the BMP reader).
#include "bmp/dib.h"

#include "bmp/decode.h"

#include <QBuffer>
#include <bit>
#include <cstring>
#include <limits>

using namespace winapi;

namespace classlib::dib {

namespace {

constexpr unsigned int kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr unsigned int kFileHeaderSize = 14;

// Values are split by shifts, so the bytes come out lowest first on any host, and the target needs
// no alignment.
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Fills 6 x 6 x 6 = 216 cube colours and 40 greys, 256 in all. Blue varies fastest, so a cube
// colour sits at index 36r + 6g + b.
QList<QRgb> makeTable256() {
    QList<QRgb> table;
    table.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
    // 40 greys strictly between the cube's corners.
    for (int i = 1; i <= 40; ++i) {
        // Runs from 6 (i = 1) to 248 (i = 40), and hits none of the cube's own greys 51, 102, 153
        // and 204, so no entry is a duplicate.
        int v = (i * 255) / 41;
        table.append(qRgb(v, v, v));
    }
    return table;
}

}  // namespace

const QList<QRgb>& MonoTable() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<QRgb> table{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return table;
}

const QList<QRgb>& SixteenColourTable() {
    static const QList<QRgb> table{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return table;
}

const QList<QRgb>& DefaultTable256() {
    static const QList<QRgb> table = makeTable256();
    return table;
}

// Any depth other than 1 and 4 gets the 256-colour table, even direct colour ones; ConvertForDepth
// asks before it looks at the depth and then ignores the table for those.
const QList<QRgb>& FallbackTable(int bitsPerPixel) {
    if (bitsPerPixel == 1) return MonoTable();
    if (bitsPerPixel == 4) return SixteenColourTable();
    return DefaultTable256();
}

DibLayout LayoutOf(const QImage& image, int bitsPerPixel) {
    DibLayout layout;
    const int fileBits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8: layout.colourEntries = 1 << bitsPerPixel; break;
        case 15:
        case 16: layout.compression = BI_BITFIELDS; break;
        case 24:
        case 32: break;
        default: return layout;
    }
    // Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes. The 64-bit arithmetic lets the limit below see the real size instead of a
    // wrapped one.
    const std::uint64_t rowBytes = ((std::uint64_t(image.width()) * fileBits + 31) / 32) * 4;
    const std::uint64_t imageSize = rowBytes * std::uint64_t(image.height());
    // By now the compression or the number of colour entries may be set, so a refused size shows
    // in the zero sizes and depth, not in those two fields.
    if (imageSize > std::numeric_limits<std::uint32_t>::max() - 1024) return layout;
    layout.width = image.width();
    layout.height = image.height();
    layout.bitsPerPixel = fileBits;
    layout.rowBytes = static_cast<unsigned int>(rowBytes);
    layout.imageSize = static_cast<unsigned int>(imageSize);
    // For example 40 + 4 * 256 = 1064 bytes at 8 bits, 40 + 12 = 52 at 15 or 16 bits, and 40 at 24
    // or 32.
    layout.infoSize = kInfoHeaderSize + 4u * static_cast<unsigned int>(layout.colourEntries) +
                      (layout.compression == BI_BITFIELDS ? 12u : 0u);
    return layout;
}

QImage ConvertForDepth(const QImage& image, int bitsPerPixel) {
    const QList<QRgb>& fallbackTable = FallbackTable(bitsPerPixel);
    switch (bitsPerPixel) {
        case 1:
            if (image.format() == QImage::Format_Mono) return image;
            // Only the order of the bits in each byte changes: EncodeRow copies the bytes as they
            // are, and the file wants the leftmost pixel in the highest bit.
            if (image.format() == QImage::Format_MonoLSB)
                return image.convertToFormat(QImage::Format_Mono);
            return image.convertToFormat(QImage::Format_Mono, fallbackTable, Qt::ThresholdDither);
        case 4:
        case 8: {
            const int most = 1 << bitsPerPixel;
            // A table of more than 16 colours fails this at 4 bits, because its indices would not
            // fit a nibble; such an image is mapped to the fallback table below.
            if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= most)
                return image;
            if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB))
                return image.convertToFormat(QImage::Format_Indexed8);
            return image.convertToFormat(QImage::Format_Indexed8, fallbackTable,
                                         Qt::ThresholdDither);
        }
        case 15: return image.convertToFormat(QImage::Format_RGB555);
        case 16: return image.convertToFormat(QImage::Format_RGB16);
        // BGR888 holds blue first in memory, as the file does, so EncodeRow can copy whole rows.
        case 24: return image.convertToFormat(QImage::Format_BGR888);
        case 32:
            if (image.format() == QImage::Format_RGB32) return image;
            return image.convertToFormat(QImage::Format_RGB32);
        default: return QImage();
    }
}

namespace {

// The information header, then the colour table or the channel masks.
void WriteInfo(const QImage& image, const DibLayout& layout, unsigned char* out) {
    // The zeros stand for what is not written below: the count of used colours (0 means a full
    // table, as DibInfoSize also reads it), the fourth byte of each colour, and entries beyond a
    // short colour table, which become black.
    std::memset(out, 0, layout.infoSize);
    put32(out + 0, kInfoHeaderSize);
    put32(out + 4, static_cast<std::uint32_t>(layout.width));
    put32(out + 8, static_cast<std::uint32_t>(layout.height));  // positive: bottom row first
    put16(out + 12, 1);
    put16(out + 14, static_cast<std::uint16_t>(layout.bitsPerPixel));
    put32(out + 16, layout.compression);
    put32(out + 20, layout.imageSize);
    put32(out + 24,
          static_cast<std::uint32_t>(image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780));
    put32(out + 28,
          static_cast<std::uint32_t>(image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 3780));

    unsigned char* after = out + kInfoHeaderSize;
    if (layout.colourEntries > 0) {
        const QList<QRgb> colours = image.colorTable();
        for (int i = 0; i < layout.colourEntries && i < colours.size(); ++i) {
            after[4 * i + 0] = static_cast<unsigned char>(qBlue(colours[i]));
            after[4 * i + 1] = static_cast<unsigned char>(qGreen(colours[i]));
            after[4 * i + 2] = static_cast<unsigned char>(qRed(colours[i]));
        }
    } else if (layout.compression == BI_BITFIELDS) {
        // The layout says 16 bits for both 5-5-5 and 5-6-5, so only the image's format can tell
        // which masks fit its pixels.
        const bool fiveFiveFive = image.format() == QImage::Format_RGB555;
        put32(after + 0, fiveFiveFive ? 0x7C00u : 0xF800u);
        put32(after + 4, fiveFiveFive ? 0x03E0u : 0x07E0u);
        put32(after + 8, 0x001Fu);
    }
}

// Packs four-bit indices (one a byte in the image) two a byte.
std::size_t PackNibbles(const uchar* src, unsigned char* dst, int width) {
    // Indices 1, 2, 3, 4, 5 become 0x12, 0x34, 0x50: the first pixel of a pair takes the high
    // half, and an odd width leaves the last low half 0 without reading past the row.
    for (int x = 0; x < width; x += 2) {
        const unsigned hi = src[x] & 0x0F;
        const unsigned lo = x + 1 < width ? (src[x + 1] & 0x0F) : 0;
        dst[x / 2] = static_cast<unsigned char>((hi << 4) | lo);
    }
    return (std::size_t(width) + 1) / 2;
}

// The fourth byte of a 32-bit BI_RGB pixel is unused: written 0.
std::size_t CopyWithoutAlpha(const uchar* src, unsigned char* dst, int width) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(src);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = in[x] & 0x00FFFFFFu;
        unsigned char* at = dst + std::size_t(x) * 4;
        // On a little-endian host the word already lies in memory as blue, green, red, 0.
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(at, &pixel, 4);
        else
            put32(at, pixel);
    }
    return std::size_t(width) * 4;
}

// One image row in the file's form; the number of bytes written.
std::size_t EncodeRow(const uchar* src, unsigned char* dst, int width, int bitsPerPixel) {
    // The depth is the one in the file, so 15 does not occur here: LayoutOf has turned it into 16.
    switch (bitsPerPixel) {
        case 1: {
            const std::size_t used = (std::size_t(width) + 7) / 8;
            std::memcpy(dst, src, used);
            return used;
        }
        case 4: return PackNibbles(src, dst, width);
        case 8:
        case 16:
        case 24: {
            const std::size_t used = std::size_t(width) * std::size_t(bitsPerPixel / 8);
            std::memcpy(dst, src, used);
            return used;
        }
        case 32: return CopyWithoutAlpha(src, dst, width);
        default: return 0;
    }
}

}  // namespace

// Both blocks must have the sizes given in the layout, and the layout must come from LayoutOf for
// this same image, since its height and row size steer the reads and writes.
void EncodeDib(const QImage& image, const DibLayout& layout, void* info, void* bits) {
    WriteInfo(image, layout, static_cast<unsigned char*>(info));
    auto* rows = static_cast<unsigned char*>(bits);
    for (int y = 0; y < layout.height; ++y) {
        unsigned char* dst = rows + std::size_t(y) * layout.rowBytes;
        const std::size_t used = EncodeRow(image.constScanLine(layout.height - 1 - y), dst,
                                           layout.width, layout.bitsPerPixel);
        // Clears the padding, so no old contents of the caller's buffer reach the output. The
        // subtraction cannot wrap, as rowBytes is the same width and depth rounded up.
        std::memset(dst + used, 0, layout.rowBytes - used);
    }
}

unsigned int DibInfoSize(const BITMAPINFOHEADER& header) {
    if (header.biSize < kInfoHeaderSize || header.biSize > 124) return 0;
    unsigned int size = header.biSize;
    // Longer headers contain the masks themselves; only after a 40-byte one do they take 12 bytes
    // more.
    if (header.biCompression == BI_BITFIELDS && header.biSize == kInfoHeaderSize) size += 12;
    if (header.biBitCount <= 8) {
        // With 8 bits and 16 colours used, the block is 40 + 4 * 16 = 104 bytes; with a count of 0
        // it is 40 + 4 * 256 = 1064.
        std::uint32_t entries = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
        if (entries > 256) return 0;
        size += 4 * entries;
    }
    return size;
}

unsigned int DibImageSize(const BITMAPINFOHEADER& header) {
    // The length of run-length data does not follow from the dimensions, so the header's own
    // figure is taken.
    if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
        return header.biSizeImage;
    if (header.biWidth <= 0 || header.biHeight == 0) return 0;
    // Widened before the sign is changed, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const std::uint64_t height =
        header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
    const std::uint64_t rowBytes =
        ((std::uint64_t(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const std::uint64_t size = rowBytes * height;
    return size > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<unsigned int>(size);
}

// Both sizes are worked out from the header alone, and that many bytes are read from each block,
// so the caller must supply blocks at least that long.
QImage DecodeDib(const BITMAPINFO* info, const void* bits) {
    if (!info || !bits) return QImage();
    const unsigned int infoSize = DibInfoSize(info->bmiHeader);
    const unsigned int imageSize = DibImageSize(info->bmiHeader);
    if (infoSize == 0 || imageSize == 0) return QImage();
    // A 2 x 2 picture at 24 bits gives 14 + 40 + 16 = 70 bytes, with the pixels at offset 54. The
    // zero fill covers the file header bytes not set below.
    QByteArray file(qsizetype(kFileHeaderSize) + infoSize + imageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(file.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(file.size()));
    put32(p + 10, kFileHeaderSize + infoSize);
    std::memcpy(p + kFileHeaderSize, info, infoSize);
    std::memcpy(p + kFileHeaderSize + infoSize, bits, imageSize);
    // The buffer works on the array itself, so `file` has to stay alive and unchanged until the
    // read is done.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return bmp::ReadBmp(buffer, std::numeric_limits<std::int64_t>::max()).image;
}

}  // namespace classlib::dib
