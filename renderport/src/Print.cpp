// PrintRenderPort: the panel's image as a one-page document on the current
// printer, at 0.18 inch from the printable area's top-left corner, sized by
// PrintScale.
#include <cstdlib>
#include <memory>

#include "PrintSave_capture.h"
#include "Print_memory.h"
#include "Print_placement.h"
#include "classlib/Dialogs.h"
#include "classlib/Printers.h"
#include "renderport/RenderPort.h"

using namespace winapi;

namespace {

struct BlockDeleter {
    void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<void, BlockDeleter>;

}  // namespace

void TRenderPort::PrintRenderPort() {
    // The bitmap and the blocks are freed on every way out, also when the
    // printer object raises its error.
    TBitmap image;
    renderport::CapturePanel(*this, [this] { Paint(); }, image);

    TPrinter* printer = Printer();
    const int resolutionX = GetDeviceCaps(printer->Handle(), LOGPIXELSX);
    const int resolutionY = GetDeviceCaps(printer->Handle(), LOGPIXELSY);
    int pageWidth = 0;
    int pageHeight = 0;
    if (FPrintScale == pglPrintToFit) {
        pageWidth = GetDeviceCaps(printer->Handle(), HORZRES);
        pageHeight = GetDeviceCaps(printer->Handle(), VERTRES);
    } else if (FPrintScale == pglProportional && FPixelsPerInch < 1) {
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
    if (!info || !bits) {
        ShowMessage("Print: Malloc Error");
        return;
    }

    printer->BeginDoc();
    // A panel with no pixels has no device-independent form: its page stays blank.
    if (infoSize > 0) {
        GetDIB(image.Handle(), image.Palette(), info.get(), bits.get());
        StretchDIBits(printer->Canvas()->Handle(), place.left, place.top, place.width, place.height, 0,
                      0, image.Width(), image.Height(), bits.get(),
                      static_cast<const BITMAPINFO*>(info.get()), DIB_RGB_COLORS, SRCCOPY);
    }
    bits.reset();
    info.reset();
    printer->EndDoc();
}
