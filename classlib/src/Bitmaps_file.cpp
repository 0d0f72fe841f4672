// Reading and writing Windows BMP files for TBitmap. Reading checks the file's
// headers first (signature, size, depth, whether the rows are all there) so
// that nothing is allocated for a file that cannot be a whole image, then lets
// Qt's BMP reader decode it. Writing goes through a file beside the target
// that is renamed into place only when complete.
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <cstring>

#include "Bitmaps_dib.h"
#include "Bitmaps_header.h"
#include "Bitmaps_rle.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"

namespace dib = classlib::dib;

namespace {

// The length is passed on because an AnsiString may hold zero bytes.
QString toQString(const AnsiString& name) { return QString::fromLocal8Bit(name.data(), qsizetype(name.size())); }

TPixelFormat formatForDepth(int bits) {
    switch (bits) {
        case 1: return pf1bit;
        case 4: return pf4bit;
        case 8: return pf8bit;
        case 16: return pf16bit;
        case 24: return pf24bit;
        default: return pf32bit;
    }
}

int bitsOf(TPixelFormat format) {
    switch (format) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit: return 15;
        case pf16bit: return 16;
        case pf24bit: return 24;
        default: return 32;
    }
}

// Writes the low byte first whatever the machine's byte order, as BMP files require: 0x1234
// becomes 34 12.
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Qt's reader widens a channel of fewer than 8 bits by shifting it (31 of 31
// becomes 248); the full range is kept by repeating its bits below (255).
void WidenNarrowChannels(QImage& image, const int (&channelBits)[3]) {
    if (channelBits[0] >= 8 && channelBits[1] >= 8 && channelBits[2] >= 8) return;
    // The loop below treats each row as 32-bit QRgb values, so other layouts are left alone.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
    unsigned char widened[3][256];
    for (int c = 0; c < 3; ++c) {
        const int bits = channelBits[c];
        for (int v = 0; v < 256; ++v) {
            // A channel that is absent or already has 8 bits keeps its values.
            if (bits <= 0 || bits >= 8) {
                widened[c][v] = static_cast<unsigned char>(v);
                continue;
            }
            // Undoes the reader's shift, leaving the channel's original bits: 248 with 5 bits
            // gives 31.
            const unsigned top = unsigned(v) >> (8 - bits);
            unsigned out = 0;
            // Lays copies of those bits one below the other until the byte is full. For 31 with 5
            // bits the shifts are 3 and -2: 248 | 7 = 255. For 16 they give 128 | 4 = 132.
            for (int shift = 8 - bits; shift > -bits; shift -= bits)
                out |= shift >= 0 ? top << shift : top >> -shift;
            widened[c][v] = static_cast<unsigned char>(out);
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(widened[0][qRed(p)], widened[1][qGreen(p)], widened[2][qBlue(p)], qAlpha(p));
        }
    }
}

}  // namespace

// Checks, decodes and corrects the picture in a local image, then replaces the members in one go,
// so a file that fails at any step leaves the bitmap as it was. The bitmap takes on the file's
// depth, not the one it had before.
void TBitmap::LoadFromFile(const AnsiString& FileName) {
    QFile file(toQString(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("Cannot open file \"" + FileName + "\": " + file.errorString().toStdString());
    const classlib::bmp::HeaderCheck check = classlib::bmp::CheckHeader(file, MaxLoadBytes);
    if (!check.error.empty()) throw EReadError("\"" + FileName + "\" is not a BMP image: " + check.error);
    // The header check has read from this same file object; the reader must start at the signature
    // again.
    file.seek(0);
    QImageReader reader(&file, "BMP");
    // With both switches off the reader decodes as BMP only and does not go looking for another
    // format.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EReadError("\"" + FileName + "\" is not a BMP image: " + reader.errorString().toStdString());
    // The offset, row order and channel widths used below come from the header check, so it must
    // describe the same picture.
    if (image.width() != check.width || image.height() != check.height)
        throw EReadError("\"" + FileName + "\" is not a BMP image: its size does not match its header");
    // Run-length files are decoded a second time: Qt's result supplies the size and colour table,
    // and DecodeRle rewrites all the indices.
    if (check.compression == classlib::bmp::kRle8 || check.compression == classlib::bmp::kRle4) {
        // DecodeRle writes one byte for each pixel, which only fits this format.
        if (image.format() != QImage::Format_Indexed8)
            throw EReadError("\"" + FileName + "\" is not a BMP image: unexpected run-length depth");
        file.seek(check.pixelOffset);
        const std::string error = classlib::bmp::DecodeRle(
            file.readAll(), check.compression == classlib::bmp::kRle4, check.topDown, image);
        if (!error.empty()) throw EReadError("\"" + FileName + "\" is not a BMP image: " + error);
    }
    WidenNarrowChannels(image, check.channelBits);
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() < 256) {
        // Indices past a short colour table read as black, not as undefined.
        QList<QRgb> table = image.colorTable();
        table.resize(256, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    releasePalette();
    // Nothing after this point can fail. The sizes are read from image_, since `image` has been
    // moved from.
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    format_ = formatForDepth(check.bitsPerPixel);
}

// Composes the complete file in memory before opening anything on disk. A failure throws
// EFCreateError before the rename, so an existing file keeps its contents.
void TBitmap::SaveToFile(const AnsiString& FileName) {
    const QString name = toQString(FileName);
    // Returns the exception rather than throwing it, so each `throw` stays visible where the
    // method ends.
    const auto fail = [&](const QString& why) {
        return EFCreateError("Cannot create file \"" + FileName + "\": " + why.toStdString());
    };
    // Renaming into place would replace a file the user may not write.
    const QByteArray local = name.toLocal8Bit();
    if (QFile::exists(name) && ::access(local.constData(), W_OK) != 0) throw fail(QStringLiteral("Access denied"));

    const int bits = bitsOf(format_);
    const QImage stored = image_.isNull() ? image_ : dib::ConvertForDepth(image_, bits, dib::FallbackTable(bits));
    // An empty bitmap is null as well; only a null that came from real pixels means the conversion
    // failed.
    if (stored.isNull() && !image_.isNull()) throw fail(QStringLiteral("Out of memory"));
    const dib::DibLayout layout = dib::LayoutOf(stored, bits);
    if (layout.infoSize == 0) throw fail(QStringLiteral("The bitmap is too large for a BMP file"));

    constexpr unsigned int fileHeaderSize = 14;
    QByteArray bytes;
    try {
        bytes.resize(qsizetype(fileHeaderSize) + layout.infoSize + layout.imageSize);
    } catch (const std::bad_alloc&) {
        // Running out of memory reaches the caller as the same exception type as the other
        // failures.
        throw fail(QStringLiteral("Out of memory"));
    }
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(bytes.size()));
    put16(p + 6, 0);
    put16(p + 8, 0);
    // Where the pixels start, counted from the beginning of the file: 54 for a 40-byte header
    // without a colour table. EncodeDib is given the same position below.
    put32(p + 10, fileHeaderSize + layout.infoSize);
    dib::EncodeDib(stored, layout, {}, p + fileHeaderSize, p + fileHeaderSize + layout.infoSize);

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Fetched first, because cancelWriting() sets an error text of its own.
        const QString why = file.errorString();
        file.cancelWriting();
        throw fail(why);
    }
    if (!file.commit()) throw fail(file.errorString());
}
