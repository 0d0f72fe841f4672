// Reading a BMP file: its headers are checked first (signature, size, depth,
// whether the rows are all there) so that nothing is allocated for a file
// that cannot be a whole image; Qt's BMP reader decodes it; what that reader
// leaves wrong is mended (see bmp/decode_rle.h, and narrow channels below).
#pragma once

#include <QIODevice>
#include <QImage>
#include <cstdint>
#include <string>

namespace classlib::bmp {

struct BmpImage {
    QImage image;
    std::string error;     // empty on success
    int bitsPerPixel = 0;  // of the file
};

// Reads the BMP file on `device` from its start. `maxBytes` bounds width x
// height x 4. An indexed image always has 256 table entries (those past the
// file's table black), so every index has a colour.
BmpImage ReadBmp(QIODevice& device, std::int64_t maxBytes);

}  // namespace classlib::bmp
