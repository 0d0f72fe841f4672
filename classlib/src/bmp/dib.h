// The device-independent bitmap layout shared by GetDIB, the BMP file writer
// and the printer's StretchDIBits: BITMAPINFOHEADER, then the colour table or
// the three bit-field masks, then the rows bottom first, each padded to 4 bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include "platform/winapi.h"

namespace classlib::dib {

struct DibLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    winapi::DWORD compression = winapi::BI_RGB;
    int colourEntries = 0;      // entries of the colour table (0 for direct colour)
    unsigned int infoSize = 0;  // header + table or masks
    unsigned int rowBytes = 0;
    unsigned int imageSize = 0;
};

// The layout of `image` kept at `bitsPerPixel` (1, 4, 8, 15, 16, 24 or 32; 15
// is written as 16 bits with 5-5-5 masks); a null image has no rows. All
// sizes 0 for an unknown depth or a size that does not fit 32 bits.
DibLayout LayoutOf(const QImage& image, int bitsPerPixel);

// The image as it is stored at `bitsPerPixel`: Mono, Indexed8 (4 and 8 bits),
// RGB555, RGB16, BGR888 or RGB32. Indexed depths keep the image's colour table
// when it has one that fits, else map to the depth's FallbackTable.
QImage ConvertForDepth(const QImage& image, int bitsPerPixel);

// Writes the information block (layout.infoSize bytes, an indexed depth's
// colour table being the image's own) and the pixel block (layout.imageSize
// bytes). `image` must already be in the form ConvertForDepth gives.
void EncodeDib(const QImage& image, const DibLayout& layout, void* info, void* bits);

// The size of the information block `info` claims (header, table, masks), or
// 0 when the header is not one this system reads.
unsigned int DibInfoSize(const winapi::BITMAPINFOHEADER& header);
// The size of the pixel block `header` describes, or 0 when unknown.
unsigned int DibImageSize(const winapi::BITMAPINFOHEADER& header);
// Decodes a device-independent bitmap given as its two blocks (the pixel block
// holding DibImageSize bytes); a null image when they do not make one.
QImage DecodeDib(const winapi::BITMAPINFO* info, const void* bits);

// The colour table an indexed depth falls back on (see the tables below).
const QList<QRgb>& FallbackTable(int bitsPerPixel);

// The colour tables new indexed bitmaps start with: black and white; the 16
// standard colours; a 6x6x6 colour cube followed by a 40-step grey ramp.
const QList<QRgb>& MonoTable();
const QList<QRgb>& SixteenColourTable();
const QList<QRgb>& DefaultTable256();

}  // namespace classlib::dib
