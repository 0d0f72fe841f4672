// PrintRenderPort: the panel's image as a one-page document on the current
// printer, at 0.18 inch from the printable area's top-left corner, sized by
// PrintScale.
#include "printing.h"
#include "callback_scope.h"

#include <cstdlib>
#include <memory>

#include "classlib/Bitmaps.h"
#include "classlib/Dialogs.h"
#include "classlib/Printers.h"
#include "renderport/RenderPort.h"

using namespace cls;
using namespace winapi;

namespace renderport {

namespace {
// Null selects std::malloc in AllocatePrintBlock; SetPrintBlockAllocator is what changes it.
PrintBlockAllocator current = nullptr;
}

void* AllocatePrintBlock(std::size_t size) {
    // std::malloc(0) may return null, which PrintRenderPort would take for a failed allocation, so
    // an empty image still asks for one byte.
    if (size == 0) size = 1;
    return current ? current(size) : std::malloc(size);
}

// Returns the allocator replaced, so that a caller can put it back later; passing null goes back
// to std::malloc.
PrintBlockAllocator SetPrintBlockAllocator(PrintBlockAllocator allocator) {
    PrintBlockAllocator previous = current;
    current = allocator;
    return previous;
}

std::int32_t PrintMargin(std::int32_t resolution) {
    // long double is the x87 extended format here: 600 * 0.18 is just under 108.
    const long double product =
        static_cast<long double>(resolution) * static_cast<long double>(0.18);
    // The cast truncates, so a resolution of 600 gives a margin of 107 device pixels, not 108.
    return static_cast<std::int32_t>(product);
}

// All results are in printer pixels. PrintRenderPort passes FPrintScale as `scale`, so the
// enumerators' values must keep matching the case numbers here.
PrintPlacement PlacePrint(int scale, std::int32_t imageWidth, std::int32_t imageHeight,
                          std::int32_t resolutionX, std::int32_t resolutionY,
                          std::int32_t pageWidth, std::int32_t pageHeight,
                          std::int32_t pixelsPerInch) {
    PrintPlacement place;
    place.left = PrintMargin(resolutionX);
    place.top = PrintMargin(resolutionY);
    switch (scale) {
        case 1: {  // fit
            // The margin is taken off both sides, in 64 bits so that the products below do not
            // overflow 32.
            const std::int64_t freeWidth = std::int64_t{pageWidth} - 2 * std::int64_t{place.left};
            const std::int64_t freeHeight = std::int64_t{pageHeight} - 2 * std::int64_t{place.top};
            if (imageWidth <= 0 || imageHeight <= 0) break;  // nothing to scale: 0 x 0
            // The shorter free side is filled and the other follows from the image's ratio. With
            // 4586 x 6186 free, a 400 x 300 image gets width 4586 and height 4586 * 300 / 400 =
            // 3439, truncated.
            if (freeHeight < freeWidth) {
                place.height = static_cast<std::int32_t>(freeHeight);
                place.width = static_cast<std::int32_t>(freeHeight * imageWidth / imageHeight);
            } else {
                place.width = static_cast<std::int32_t>(freeWidth);
                place.height = static_cast<std::int32_t>(freeWidth * imageHeight / imageWidth);
            }
            break;
        }
        case 2: {  // proportional
            // Keeps the size in inches: 480 pixels at 96 per inch are 5 inches, or 3000 pixels on
            // a 600 dpi printer. The divisor must not be 0; PrintRenderPort sees to that
            // beforehand.
            const long double perInch = pixelsPerInch;
            place.width = static_cast<std::int32_t>(static_cast<long double>(imageWidth) / perInch *
                                                    resolutionX);
            place.height = static_cast<std::int32_t>(static_cast<long double>(imageHeight) /
                                                     perInch * resolutionY);
            break;
        }
        default:  // none
            // One image pixel becomes one printer pixel, so 480 pixels take only 0.8 inch at 600
            // dpi.
            place.width = imageWidth;
            place.height = imageHeight;
            break;
    }
    return place;
}

}  // namespace renderport

namespace {

// Blocks are released with std::free whichever allocator supplied them, so a replacement allocator
// must return memory that std::free accepts.
struct BlockDeleter {
    void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<void, BlockDeleter>;

}  // namespace

void TRenderPort::PrintRenderPort() {
    if (!renderport::OnGuiThread("PrintRenderPort")) return;
    // The bitmap and the blocks are freed on every way out, also when the
    // printer object raises its error.
    TBitmap image;
    CaptureImage(image);

    TPrinter* printer = Printer();
    const int resolutionX = GetDeviceCaps(printer->Handle(), LOGPIXELSX);
    const int resolutionY = GetDeviceCaps(printer->Handle(), LOGPIXELSY);
    // Stays 0 unless printing to fit, the one case of PlacePrint that reads the page size.
    int pageWidth = 0;
    int pageHeight = 0;
    if (FPrintScale == pglPrintToFit) {
        pageWidth = GetDeviceCaps(printer->Handle(), HORZRES);
        pageHeight = GetDeviceCaps(printer->Handle(), VERTRES);
    } else if (FPrintScale == pglProportional && FPixelsPerInch < 1) {
        // The default is stored in the panel's own field, so it outlasts this print.
        FPixelsPerInch = 96;
    }
    const renderport::PrintPlacement place =
        renderport::PlacePrint(FPrintScale, image.Width(), image.Height(), resolutionX, resolutionY,
                               pageWidth, pageHeight, FPixelsPerInch);

    unsigned int infoSize = 0;
    unsigned int imageSize = 0;
    GetDIBSizes(image.Handle(), infoSize, imageSize);
    Block info(renderport::AllocatePrintBlock(infoSize));
    Block bits(info ? renderport::AllocatePrintBlock(imageSize) : nullptr);
    // Checked before BeginDoc, so running out of memory leaves no document open.
    if (!info || !bits) {
        ShowMessage("Print: Malloc Error");
        return;
    }

    printer->BeginDoc();
    // A panel with no pixels has no device-independent form: its page stays blank.
    if (infoSize > 0) {
        GetDIB(image.Handle(), image.Palette(), info.get(), bits.get());
        StretchDIBits(printer->Canvas()->Handle(), place.left, place.top, place.width, place.height,
                      0, 0, image.Width(), image.Height(), bits.get(),
                      static_cast<const BITMAPINFO*>(info.get()), DIB_RGB_COLORS, SRCCOPY);
    }
    bits.reset();
    info.reset();
    printer->EndDoc();
}
