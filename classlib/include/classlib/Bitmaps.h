// Images and canvases of the class library: TBitmap (an image in memory that
// reads and writes Windows BMP files), TCanvas (pixel queries and rectangle
// copies between images, windows and devices) and the conversion of an image
// into a device-independent bitmap (GetDIBSizes, GetDIB).
#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QRect>

#include "classlib/System.h"
#include "platform/winapi.h"

namespace cls {
struct BitmapHandleData;
}  // namespace cls

// The handle of a bitmap's pixels, for the device-independent conversions.
// Valid while its TBitmap lives and keeps its size and pixel format.
namespace winapi {
using HBITMAP = const cls::BitmapHandleData*;
}  // namespace winapi

namespace cls {

// What a bitmap handle names: the pixels and the depth they are kept at.
struct BitmapHandleData {
    const QImage* Image = nullptr;  // the bitmap's pixels
    int BitsPerPixel = 0;           // the depth of its pixel format
};
// Colour depth of an image. pfDevice is the display's depth.
enum TPixelFormat : std::uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

// The bits per pixel of the display (GetDeviceCaps(GetDC(0), BITSPIXEL)); 32
// when the display cannot be asked.
int DisplayBitsPerPixel();

// A drawing surface: an image, a window as shown on screen, or a device.
// Pixels are addressed from the top-left corner, y downward.
class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The colour at (X, Y) as 0x00BBGGRR; -1 outside the surface or when it
    // cannot be read.
    TColor Pixels(int X, int Y);
    // Sets the pixel at (X, Y) when the surface is an image; ignored outside.
    void SetPixels(int X, int Y, TColor Color);

    // Copies `Source` of `SourceCanvas` onto `Dest` of this canvas: a plain
    // source copy, stretched when the two rectangles differ in size. Parts of
    // `Source` outside the source surface copy as black.
    void CopyRect(const winapi::RECT& Dest, TCanvas* SourceCanvas, const winapi::RECT& Source);

    // Fills `Rect` with `Color` (image surfaces only).
    void FillRect(const winapi::RECT& Rect, TColor Color);

    // The device context of the surface, when it has one (a printer's page);
    // nullptr otherwise.
    virtual winapi::HDC Handle() { return nullptr; }

protected:
    // The pixels of `Rect` as an image of its size, black where `Rect` leaves
    // the surface; a null image when they cannot be read.
    virtual QImage grab(const QRect& Rect) = 0;
    // The colour at (X, Y), or -1; by default read through grab.
    virtual TColor pixelAt(int X, int Y);
    // The image drawn on, or nullptr when the surface is not an image.
    virtual QImage* target() { return nullptr; }
    // Called after the target image was changed.
    virtual void changed() {}
};

// An image in memory. A new bitmap is empty (0 x 0) with the display's pixel
// format; SetWidth/SetHeight keep the pixels that still fit and fill new
// ones with white.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // The size in pixels; empty when either side is 0.
    // @{
    int Width() const;
    void SetWidth(int Width);
    int Height() const;
    void SetHeight(int Height);
    void SetSize(int Width, int Height);
    bool Empty() const;
    // @}

    // pfDevice reads back as the depth it stands for (pf32bit on a 24- or
    // 32-bit display, pf16bit on a 16-bit one, pf8bit on a palette display).
    // @{
    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat Format);
    // @}

    // The canvas that draws on the bitmap.
    TCanvas* Canvas();

    // Reads a Windows BMP file (the format is fixed: other image files are
    // refused whatever their name). The bitmap takes the file's size and the
    // pixel format nearest to its depth. Raises EReadError when the file is
    // missing, unreadable, not a regular file (a FIFO, device or socket is
    // refused without waiting on it), not a BMP file, truncated or larger than
    // MaxLoadBytes (judged from its header, before decoding); the bitmap is
    // unchanged then. Pixels a run-length file skips read as
    // colour 0; channels of fewer than 8 bits span the full range (31 of 31
    // reads 255).
    void LoadFromFile(const AnsiString& FileName);
    // Largest image LoadFromFile accepts, as width x height x 4 bytes whatever
    // the file's depth (256 MiB: 64 Mi pixels, such as 8192 x 8192). Qt's own
    // image allocation limit (QImageReader::allocationLimit) plays no part.
    static constexpr std::int64_t MaxLoadBytes = std::int64_t{256} << 20;

    // Writes the bitmap as a Windows BMP file at its pixel format: 14-byte file
    // header, 40-byte BITMAPINFOHEADER (positive height), the three colour
    // masks for 16 bits per pixel, a colour table for 1, 4 and 8, rows bottom
    // first padded to 4 bytes (the unused fourth byte of 32-bit pixels is 0).
    // A regular file is written beside its final name, synced and renamed
    // into place when complete, so an existing file is kept when the write
    // fails; it keeps its permissions (and owner and group where the process
    // may set them). A file with further hard links, or in a folder where no
    // file can be made, is rewritten in place; a device or FIFO is written in
    // place, never replaced. Raises EFCreateError naming the cause ("No space
    // left on device") on failure, also for an existing file that may not be
    // written, a folder, or a FIFO nothing reads, leaving no partial file.
    void SaveToFile(const AnsiString& FileName);

    // Row Y (top row 0) of the pixels in the layout of Image().format() (a
    // loaded file keeps the layout the reader gave it); nullptr when Y is
    // outside.
    // @{
    const std::uint8_t* ScanLine(int Y) const;
    std::uint8_t* ScanLine(int Y);
    // @}

    // The pixels, for the device-independent conversions.
    winapi::HBITMAP Handle() const;
    // The logical palette of an indexed bitmap, made on first use and owned by
    // the bitmap; nullptr for the direct-colour formats.
    winapi::HPALETTE Palette();

    // The pixels as an image.
    const QImage& Image() const { return image_; }
    // Replaces the pixels (converted to the bitmap's pixel format).
    void Assign(const QImage& Image);

private:
    class BitmapCanvas;
    void reformat(int Width, int Height, TPixelFormat Format);
    void releasePalette();

    QImage image_;  // null while either side is 0
    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = pfDevice;
    std::unique_ptr<BitmapCanvas> canvas_;
    winapi::HPALETTE palette_ = nullptr;
    mutable BitmapHandleData handle_;
};

// The sizes of the device-independent form of `Bitmap`: InfoHeaderSize is the
// BITMAPINFOHEADER plus its colour table or bit-field masks, ImageSize the
// pixel rows (bottom first, each padded to 4 bytes). Both 0 for a null handle.
void GetDIBSizes(winapi::HBITMAP Bitmap, unsigned int& InfoHeaderSize, unsigned int& ImageSize);
// Fills `BitmapInfo` (InfoHeaderSize bytes) and `Bits` (ImageSize bytes) with
// the device-independent form of `Bitmap`. The palette gives the colour table
// of an indexed bitmap (its own colours when `Palette` is nullptr). False for
// a null handle or null blocks.
bool GetDIB(winapi::HBITMAP Bitmap, winapi::HPALETTE Palette, void* BitmapInfo, void* Bits);

}  // namespace cls
