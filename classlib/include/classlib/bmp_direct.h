// The common texture file decoded straight into a texture's layout: an
// uncompressed 24- or 32-bit BMP file with the 40-byte information header,
// read without a bitmap in between.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace classlib::bmp {

struct DirectRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<unsigned char[]> data;  // allocated with new[]
};

// Sets `decoded` (rows of 3 bytes a pixel, or 4 with `alpha`) from `fileName`
// when it is a regular file holding an uncompressed 24- or 32-bit BMP image
// with the 40-byte header, its pixels after the headers, at most `maxBytes`
// when decoded at 4 bytes a pixel and no longer than its file: the rows are
// read once, in blocks, and converted into bottom-up RGB or RGBA (alpha 255)
// rows. Returns false, leaving `decoded` as it was, for every other file and
// when a read fails: the general decoder (TBitmap) then decides, with the
// same result for the files taken here. A failed allocation throws
// std::bad_alloc.
bool DecodeDirect(const std::string& fileName, bool alpha, std::int64_t maxBytes,
                  DirectRows& decoded);

}  // namespace classlib::bmp
