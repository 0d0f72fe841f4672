// Reading and writing Windows BMP files for TBitmap. Only regular files are
// read; writing goes through WriteWholeFile (file_replace.h): nothing that
// can be kept is lost.
#include <QFile>
#include <cstring>

#include "bitmap_depth.h"
#include "bmp/decode.h"
#include "bmp/dib.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"
#include "file_descriptor.h"
#include "file_replace.h"

using namespace cls;

namespace dib = classlib::dib;
using dib::BitsOf;

namespace {

// Unlisted depths become pf32bit; a 16-bit file always gives pf16bit, never pf15bit.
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

// Low byte first, as BMP files store numbers, and byte by byte, so neither the host's byte order
// nor the alignment of `p` matters.
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// The members change only after reading has succeeded, so a file that is refused leaves the bitmap
// as it was.
void TBitmap::LoadFromFile(const AnsiString& FileName) {
    std::string why;
    classlib::files::Descriptor fd = classlib::files::OpenRegularFile(FileName, &why);
    QFile file;
    if (fd.get() < 0 || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw EReadError("Cannot open file \"" + FileName +
                         "\": " + (fd.get() < 0 ? why : file.errorString().toStdString()));
    // Must follow the successful open: until then `fd` still owns the descriptor.
    fd.release();  // the QFile closes it
    classlib::bmp::BmpImage read = classlib::bmp::ReadBmp(file, MaxLoadBytes);
    if (!read.error.empty())
        throw EReadError("\"" + FileName + "\" is not a BMP image: " + read.error);
    QImage image = std::move(read.image);
    releasePalette();
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    // The depth comes from the file, not the decoded image: a 4-bit file decoded to 8-bit indices
    // still reports pf4bit.
    format_ = formatForDepth(read.bitsPerPixel);
}

// The whole file is built in memory first, so a failure in conversion or layout comes before
// anything is written.
void TBitmap::SaveToFile(const AnsiString& FileName) {
    const auto fail = [&](const std::string& why) {
        return EFCreateError("Cannot create file \"" + FileName + "\": " + why);
    };
    const int bits = BitsOf(format_);
    // An empty bitmap skips the conversion, so a null result from a non-null image can only mean
    // that the conversion failed.
    const QImage stored = image_.isNull() ? image_ : dib::ConvertForDepth(image_, bits);
    if (stored.isNull() && !image_.isNull()) throw fail("Out of memory");
    const dib::DibLayout layout = dib::LayoutOf(stored, bits);
    if (layout.infoSize == 0) throw fail("The bitmap is too large for a BMP file");

    constexpr unsigned int fileHeaderSize = 14;
    QByteArray bytes;
    try {
        // With an infoSize of 40 and an imageSize of 16, the file is 14 + 40 + 16 = 70 bytes and
        // its pixels start at offset 54.
        bytes.resize(qsizetype(fileHeaderSize) + layout.infoSize + layout.imageSize);
    } catch (const std::bad_alloc&) {
        throw fail("Out of memory");
    }
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(bytes.size()));
    put16(p + 6, 0);
    put16(p + 8, 0);
    put32(p + 10, fileHeaderSize + layout.infoSize);
    dib::EncodeDib(stored, layout, p + fileHeaderSize, p + fileHeaderSize + layout.infoSize);

    const std::string why =
        classlib::files::WriteWholeFile(FileName, bytes.constData(), std::size_t(bytes.size()));
    if (!why.empty()) throw fail(why);
}
