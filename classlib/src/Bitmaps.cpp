// TBitmap: an image in memory at a pixel format, with its canvas, its handle
// for the device-independent conversions and, for indexed formats, a palette.
#include <cstring>
#include <vector>

#include "bitmap_depth.h"
#include "bmp/dib.h"
#include "canvas_pixels.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"

using namespace cls;
using namespace winapi;

using classlib::canvas::NearestIndex;
namespace dib = classlib::dib;
using dib::BitsOf;

namespace {

// Turns pfDevice and pfCustom into a concrete format by rounding the display's depth down to a
// supported one; other formats pass through unchanged. A 30-bit display gives pf32bit, and so does
// a 24-bit one; a 12-bit display gives pf8bit.
TPixelFormat resolve(TPixelFormat format) {
    if (format != pfDevice && format != pfCustom) return format;
    const int bits = DisplayBitsPerPixel();
    if (bits >= 24) return pf32bit;
    if (bits >= 16) return pf16bit;
    if (bits == 15) return pf15bit;
    if (bits >= 8) return pf8bit;
    if (bits >= 4) return pf4bit;
    return pf1bit;
}

// Copies the pixels of `old` (already at `next`'s depth) that fit into the
// white image `next`; an indexed image takes over the old colour table and
// is filled with its entry nearest to white first.
void KeepPixels(const QImage& old, QImage& next) {
    const int rows = std::min(next.height(), old.height());
    const int columns = std::min(next.width(), old.width());
    if (old.format() == QImage::Format_Indexed8) {
        next.setColorTable(old.colorTable());
        next.fill(static_cast<uint>(NearestIndex(old.colorTable(), qRgb(255, 255, 255))));
    }
    // Equal formats allow whole rows to be copied, and the rest of each row stays white: 10
    // columns at 24 bits copy 30 bytes. Mono images are excluded because they pack eight pixels
    // into a byte, so depth() / 8 would be 0 and nothing would be copied.
    if (old.format() == next.format() && old.depth() >= 8) {
        const std::size_t bytes = std::size_t(columns) * (old.depth() / 8);
        for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
        return;
    }
    // Mono images come through here. setPixel takes an index for them, so each old colour is
    // matched against the new image's own table.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            next.setPixel(x, y,
                          static_cast<uint>(NearestIndex(next.colorTable(), old.pixel(x, y))));
}

// A new image of `format`'s storage, all white.
QImage blankImage(int width, int height, TPixelFormat format) {
    const int bits = BitsOf(format);
    QImage image;
    switch (bits) {
        case 1: image = QImage(width, height, QImage::Format_Mono); break;
        // 4-bit images are stored with one byte per pixel, like 8-bit ones. The image's own depth
        // therefore can't tell the two apart; the bitmap's format_ does.
        case 4:
        case 8: image = QImage(width, height, QImage::Format_Indexed8); break;
        case 15: image = QImage(width, height, QImage::Format_RGB555); break;
        case 16: image = QImage(width, height, QImage::Format_RGB16); break;
        case 24: image = QImage(width, height, QImage::Format_BGR888); break;
        default: image = QImage(width, height, QImage::Format_RGB32); break;
    }
    // A failed allocation leaves a null image, which reformat turns into an exception.
    if (image.isNull()) return image;
    if (bits <= 8) {
        const QList<QRgb>& table = dib::FallbackTable(bits);
        image.setColorTable(table);
        // For an indexed image fill() takes an index, not a colour, so white has to be looked up
        // in the table first.
        image.fill(static_cast<uint>(NearestIndex(table, qRgb(255, 255, 255))));
    } else {
        image.fill(Qt::white);
    }
    return image;
}

}  // namespace

int cls::DisplayBitsPerPixel() {
    HDC screen = GetDC(0);
    if (!screen) return 32;
    // The depth is bits per plane times planes: 4 planes of 1 bit count as 4. A plane count below
    // 1 is taken as 1, so it can't cancel the bits.
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * std::max(1, GetDeviceCaps(screen, PLANES));
    ReleaseDC(0, screen);
    return bits > 0 ? bits : 32;
}

// Reads the owner's image_ anew on every call, so the canvas stays usable after reformat or Assign
// has replaced the image. It holds only a reference and must not outlive its bitmap.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}

protected:
    QImage grab(const QRect& Rect) override {
        QImage piece = owner_.image_.copy(Rect);  // outside the image: zero, black
        if (piece.isNull()) return piece;
        return piece.convertToFormat(QImage::Format_RGB32);
    }
    TColor pixelAt(int X, int Y) override {
        // -1 lies outside the plain colours 0x000000 to 0xFFFFFF, so callers can tell it from a
        // real pixel.
        if (!owner_.image_.valid(X, Y)) return -1;
        return classlib::canvas::ToColor(owner_.image_.pixel(X, Y));
    }
    QImage* target() override { return owner_.image_.isNull() ? nullptr : &owner_.image_; }

private:
    TBitmap& owner_;
};

// format_ holds a resolved format from the start, never pfDevice or pfCustom; SetPixelFormat keeps
// it so by resolving before it compares and stores.
TBitmap::TBitmap() : format_(resolve(pfDevice)) {}

TBitmap::~TBitmap() { releasePalette(); }

int TBitmap::Width() const { return width_; }
int TBitmap::Height() const { return height_; }
bool TBitmap::Empty() const { return image_.isNull(); }

void TBitmap::SetWidth(int Width) { SetSize(Width, Height()); }
void TBitmap::SetHeight(int Height) { SetSize(Width(), Height); }

// The size is remembered even while one side is 0 and no image exists. On a new bitmap
// SetWidth(100) gives 100 x 0 without an image, and SetHeight(50) then makes the 100 x 50 image.
// Negative sizes count as 0.
void TBitmap::SetSize(int Width, int Height) {
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Width == this->Width() && Height == this->Height()) return;
    reformat(Width, Height, format_);
}

TPixelFormat TBitmap::PixelFormat() const { return format_; }

void TBitmap::SetPixelFormat(TPixelFormat Format) {
    const TPixelFormat resolved = resolve(Format);
    if (resolved == format_) return;
    reformat(Width(), Height(), resolved);
}

// Makes the image `Width` x `Height` at `Format`, keeping the pixels that fit
// (converted to the new format) and filling the rest with white.
void TBitmap::reformat(int Width, int Height, TPixelFormat Format) {
    // The new image is completed before any member changes, so an exception leaves the bitmap as
    // it was. With either side 0 it stays null and the old pixels are dropped.
    QImage next;
    if (Width > 0 && Height > 0) {
        next = blankImage(Width, Height, Format);
        if (next.isNull())
            throw Exception("Out of memory for a bitmap of " + std::to_string(Width) + " x " +
                            std::to_string(Height) + " pixels");
        if (!image_.isNull()) KeepPixels(dib::ConvertForDepth(image_, BitsOf(Format)), next);
    }
    releasePalette();
    image_ = next;
    width_ = Width;
    height_ = Height;
    format_ = Format;
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
    return canvas_.get();
}

const std::uint8_t* TBitmap::ScanLine(int Y) const {
    // Checks the image's height, not height_: a 0 x 50 bitmap has no image, so every row is
    // refused.
    if (Y < 0 || Y >= image_.height()) return nullptr;
    return image_.constScanLine(Y);
}

std::uint8_t* TBitmap::ScanLine(int Y) {
    if (Y < 0 || Y >= image_.height()) return nullptr;
    releasePalette();  // the caller may change indices or colours
    return image_.scanLine(Y);
}

// The handle points into this bitmap, which keeps ownership. Its depth is refreshed only here, so
// ask again after changing the pixel format.
HBITMAP TBitmap::Handle() const {
    if (image_.isNull()) return nullptr;
    handle_.Image = &image_;
    handle_.BitsPerPixel = BitsOf(format_);
    return &handle_;
}

// Builds the palette on first use and keeps it until releasePalette. The bitmap owns it, so a
// handle obtained earlier is dead after a resize, a format change, an Assign or a writable
// ScanLine. Empty bitmaps and formats above 8 bits give null.
HPALETTE TBitmap::Palette() {
    if (palette_ || image_.isNull() || BitsOf(format_) > 8) return palette_;
    const QList<QRgb> table =
        image_.colorCount() > 0 ? image_.colorTable() : dib::FallbackTable(BitsOf(format_));
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * table.size());
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(table.size());
    for (qsizetype i = 0; i < table.size(); ++i)
        logical->palPalEntry[i] =
            PALETTEENTRY{static_cast<BYTE>(qRed(table[i])), static_cast<BYTE>(qGreen(table[i])),
                         static_cast<BYTE>(qBlue(table[i])), 0};
    palette_ = CreatePalette(logical);
    return palette_;
}

void TBitmap::releasePalette() {
    if (palette_) DeleteObject(palette_);
    palette_ = nullptr;
}

// Converts the image to the bitmap's present format instead of adopting the source's, and takes
// over its size. A null image empties the bitmap; a failed conversion throws before anything
// changes.
void TBitmap::Assign(const QImage& Image) {
    QImage next = Image.isNull() ? QImage() : dib::ConvertForDepth(Image, BitsOf(format_));
    if (!Image.isNull() && next.isNull()) throw Exception("Out of memory for a bitmap");
    releasePalette();
    image_ = next;
    width_ = next.width();
    height_ = next.height();
}

// Gives the sizes of the two buffers that GetDIB fills; both use the same layout calculation, so
// the bitmap must not change between the calls. Both sizes are 0 without a bitmap.
void cls::GetDIBSizes(HBITMAP Bitmap, unsigned int& InfoHeaderSize, unsigned int& ImageSize) {
    InfoHeaderSize = 0;
    ImageSize = 0;
    if (!Bitmap || !Bitmap->Image) return;
    const dib::DibLayout layout = dib::LayoutOf(*Bitmap->Image, Bitmap->BitsPerPixel);
    InfoHeaderSize = layout.infoSize;
    ImageSize = layout.imageSize;
}

bool cls::GetDIB(HBITMAP Bitmap, HPALETTE, void* BitmapInfo, void* Bits) {
    // The colour table is the bitmap's own: the palette a bitmap hands out
    // holds exactly those colours.
    if (!Bitmap || !Bitmap->Image || !BitmapInfo || !Bits) return false;
    const int bits = Bitmap->BitsPerPixel;
    const dib::DibLayout layout = dib::LayoutOf(*Bitmap->Image, bits);
    if (layout.infoSize == 0) return false;
    const QImage stored = dib::ConvertForDepth(*Bitmap->Image, bits);
    // A null result means failure only when the source image had pixels to convert.
    if (stored.isNull() && !Bitmap->Image->isNull()) return false;
    dib::EncodeDib(stored, layout, BitmapInfo, Bits);
    return true;
}
