// LoadBMPTexture: a BMP file's pixels laid out for glTexImage2D. The common
// file (uncompressed 24 or 32 bits) is decoded straight into the texture's
// rows (classlib/bmp_direct.h); any other is read by the class library's bitmap
// (which checks its size before decoding it), its rows converted whole, by Qt
// or, for the common 32-bit layout, in one pass, and stored bottom row first.
// Both give exactly what asking the bitmap's canvas for each pixel's colour
// would, at a fraction of the cost.
#include <QImage>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "classlib/Bitmaps.h"
#include "classlib/bmp_direct.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

constexpr std::int32_t kGlRgb = 0x1907;
constexpr std::int32_t kGlRgba = 0x1908;
constexpr std::int32_t kGlUnsignedByte = 0x1401;

// The largest pixel array the loader hands out (256 MiB); the bitmap refuses
// larger images before decoding them.
constexpr std::int64_t kMaxTextureBytes = TBitmap::MaxLoadBytes;

// One row of 0xAARRGGBB pixels as R, G, B, 255 bytes: on a little-endian
// machine that is the pixel with its bytes reversed, turned by 8 bits, alpha
// set (one shuffle per four pixels once vectorised).
void CopyRowRgba(const QRgb* in, unsigned char* out, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x) {
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint32_t rgba = std::rotr(__builtin_bswap32(in[x]), 8) | 0xFF000000u;
            std::memcpy(out + 4 * std::size_t(x), &rgba, 4);
        } else {
            unsigned char* p = out + 4 * std::size_t(x);
            p[0] = static_cast<unsigned char>(in[x] >> 16);
            p[1] = static_cast<unsigned char>(in[x] >> 8);
            p[2] = static_cast<unsigned char>(in[x]);
            p[3] = 255;
        }
    }
}

struct TextureDeleter {
    void operator()(BMPTexture* texture) const { DestroyBMPTexture(texture); }
};

}  // namespace

void DestroyBMPTexture(BMPTexture* Texture) {
    if (!Texture) return;
    delete[] Texture->Data;
    delete Texture;
}

BMPTexture* TRenderPort::LoadBMPTexture(const AnsiString& FileName, bool Alpha) {
    try {
        std::unique_ptr<BMPTexture, TextureDeleter> texture(new BMPTexture);
        texture->Components = Alpha ? 4 : 3;
        texture->Format = Alpha ? kGlRgba : kGlRgb;
        texture->Type = kGlUnsignedByte;
        classlib::bmp::DirectRows decoded;
        if (classlib::bmp::DecodeDirect(FileName, Alpha, kMaxTextureBytes, decoded)) {
            texture->Width = decoded.width;
            texture->Height = decoded.height;
            texture->Data = decoded.data.release();
            return texture.release();
        }

        TBitmap bitmap;
        bitmap.LoadFromFile(FileName);
        texture->Width = bitmap.Width();
        texture->Height = bitmap.Height();

        const std::int64_t rowBytes = std::int64_t{texture->Width} * texture->Components;
        if (texture->Width <= 0 || texture->Height <= 0 ||
            rowBytes * texture->Height > kMaxTextureBytes)
            return nullptr;

        texture->Data = new unsigned char[std::size_t(rowBytes * texture->Height)];
        const QImage& image = bitmap.Image();
        const bool direct =
            image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
        if (Alpha && direct) {
            // The common case (24- and 32-bit files) in one pass, alpha forced to 255.
            const TBitmap& rows = bitmap;
            for (std::int32_t i = 0; i < texture->Height; ++i)
                CopyRowRgba(reinterpret_cast<const QRgb*>(rows.ScanLine(texture->Height - 1 - i)),
                            texture->Data + std::size_t(i) * std::size_t(rowBytes), texture->Width);
        } else {
            // RGBX8888 is R, G, B, 255 in memory: the alpha the texture asks
            // for, whatever alpha the file held.
            const QImage rows =
                image.convertToFormat(Alpha ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
            if (rows.isNull()) return nullptr;
            for (std::int32_t i = 0; i < texture->Height; ++i)
                std::memcpy(texture->Data + std::size_t(i) * std::size_t(rowBytes),
                            rows.constScanLine(texture->Height - 1 - i), std::size_t(rowBytes));
        }
        return texture.release();
    } catch (...) {
        // Unreadable, rejected or too large for memory: no texture.
        return nullptr;
    }
}
