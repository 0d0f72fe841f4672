#include "bmp/decode.h"

#include <QImageReader>

#include "bmp/decode_rle.h"
#include "bmp/header_check.h"

namespace classlib::bmp {

namespace {

// Qt's reader widens a channel of fewer than 8 bits by shifting it (31 of 31
// becomes 248); the full range is kept by repeating its bits below (255).
void WidenNarrowChannels(QImage& image, const int (&channelBits)[3]) {
    if (channelBits[0] >= 8 && channelBits[1] >= 8 && channelBits[2] >= 8) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
    unsigned char widened[3][256];
    for (int c = 0; c < 3; ++c) {
        const int bits = channelBits[c];
        for (int v = 0; v < 256; ++v) {
            if (bits <= 0 || bits >= 8) {
                widened[c][v] = static_cast<unsigned char>(v);
                continue;
            }
            const unsigned top = unsigned(v) >> (8 - bits);
            unsigned out = 0;
            for (int shift = 8 - bits; shift > -bits; shift -= bits)
                out |= shift >= 0 ? top << shift : top >> -shift;
            widened[c][v] = static_cast<unsigned char>(out);
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] =
                qRgba(widened[0][qRed(p)], widened[1][qGreen(p)], widened[2][qBlue(p)], qAlpha(p));
        }
    }
}

}  // namespace

BmpImage ReadBmp(QIODevice& device, std::int64_t maxBytes) {
    BmpImage result;
    const HeaderCheck check = CheckHeader(device, maxBytes);
    if (!check.error.empty()) {
        result.error = check.error;
        return result;
    }
    device.seek(0);
    QImageReader reader(&device, "BMP");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // The header check has bounded the image by maxBytes; Qt's own allocation
    // limit (128 MB in Qt 6.4, a setting of the whole process) would refuse
    // some of what it accepts, depending on the depth. The image is made
    // here, in the size and format the reader will decode into, so the reader
    // fills it without allocating (and without consulting its limit).
    QImage image;
    if (reader.size() == QSize(check.width, check.height)) {
        const QImage::Format format = reader.imageFormat();
        if (format != QImage::Format_Invalid) image = QImage(reader.size(), format);
    }
    if (!reader.read(&image)) image = QImage();
    if (image.isNull()) {
        result.error = reader.errorString().toStdString();
        return result;
    }
    if (image.width() != check.width || image.height() != check.height) {
        result.error = "its size does not match its header";
        return result;
    }
    if (check.compression == kRle8 || check.compression == kRle4) {
        if (image.format() != QImage::Format_Indexed8) {
            result.error = "unexpected run-length depth";
            return result;
        }
        device.seek(check.pixelOffset);
        result.error =
            DecodeRle(device.readAll(), check.compression == kRle4, check.topDown, image);
        if (!result.error.empty()) return result;
    }
    WidenNarrowChannels(image, check.channelBits);
    // A colour table shorter than the pixels' index range is padded with black,
    // so that every reader of an index beyond it (the texture conversion, the
    // canvas) sees the same colour. Qt gives a 1-bit file a two-entry format.
    const bool indexed = image.format() == QImage::Format_Indexed8 ||
                         image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    if (indexed) {
        const int entries = image.format() == QImage::Format_Indexed8 ? 256 : 2;
        if (image.colorCount() < entries) {
            QList<QRgb> table = image.colorTable();
            table.resize(entries, qRgb(0, 0, 0));
            image.setColorTable(table);
        }
    }
    result.image = std::move(image);
    result.bitsPerPixel = check.bitsPerPixel;
    return result;
}

}  // namespace classlib::bmp
