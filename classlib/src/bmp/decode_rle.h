// Run-length encoded BMP pixels (RLE8, RLE4). Qt's reader accepts a stream
// that ends early or skips pixels and leaves those pixels uninitialised; the
// pixels of such files are decoded here instead, into a zeroed image, and a
// stream that is cut short is refused.
#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

namespace classlib::bmp {

// Decodes `stream` into `image` (Indexed8, `image.width()` x `image.height()`,
// rows as displayed), every pixel the stream does not draw set to index 0.
// Returns an error text, empty on success.
std::string DecodeRle(const QByteArray& stream, bool rle4, bool topDown, QImage& image);

}  // namespace classlib::bmp
