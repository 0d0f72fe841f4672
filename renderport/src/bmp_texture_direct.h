// The common texture file decoded straight into the texture's layout: an
// uncompressed 24- or 32-bit BMP file with the 40-byte information header.
#pragma once

#include <cstdint>
#include <string>

#include "renderport/RenderPort.h"

namespace renderport {

// Sets `texture`'s Width, Height and Data (rows of 3 bytes a pixel, or 4 with
// `alpha`) from `fileName` when it is a regular file holding an uncompressed 24- or
// 32-bit BMP image with the 40-byte header, its pixels after the headers, at
// most `maxBytes` when decoded at 4 bytes a pixel and no longer than its
// file: the rows are read once, in blocks, and converted into the bottom-up
// RGB or RGBA (alpha 255) rows. Returns false, leaving `texture` as it was,
// for every other file and when a read fails: the general decoder (the class
// library's bitmap) then decides, with the same result for the files taken
// here. A failed allocation throws std::bad_alloc.
bool DecodeDirect(const std::string& fileName, bool alpha, std::int64_t maxBytes, BMPTexture& texture);

}  // namespace renderport
