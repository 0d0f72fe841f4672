// TPrinter on Qt's QPrinter. Its device context is a platform device over
// the printer: GetDeviceCaps reads the printer's resolution and printable
// area, StretchDIBits paints the bitmap onto the current page.
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "bmp/dib.h"
#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "platform/platform.h"

using namespace winapi;

class TPrinter::PrinterDevice : public platform::Device {
public:
    explicit PrinterDevice(TPrinter& owner) : owner_(owner) {}

    int caps(int index) const override {
        QPrinter& printer = *owner_.printer_;
        switch (index) {
            case LOGPIXELSX:
            case LOGPIXELSY: return printer.resolution();
            case HORZRES: return printer.pageRect(QPrinter::DevicePixel).toRect().width();
            case VERTRES: return printer.pageRect(QPrinter::DevicePixel).toRect().height();
            case BITSPIXEL: return printer.colorMode() == QPrinter::Color ? 24 : 8;
            case PLANES: return 1;
            default: return 0;
        }
    }

    int stretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                      UINT usage, DWORD rop) override {
        QPainter* painter = owner_.painter_.get();
        if (!painter) {
            SetLastError(ERROR_INVALID_HANDLE);  // no page to draw on outside a document
            return 0;
        }
        if (usage != DIB_RGB_COLORS || rop != SRCCOPY) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        QImage image = classlib::dib::DecodeDib(info, bits);
        if (image.isNull() || srcWidth == 0 || srcHeight == 0 || destWidth == 0 ||
            destHeight == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Source coordinates run from the bitmap's bottom-left corner.
        const QRect source(xSrc, image.height() - ySrc - srcHeight, srcWidth, srcHeight);
        image = image.copy(source.normalized());
        const bool mirrorX = (destWidth < 0) != (srcWidth < 0);
        const bool mirrorY = (destHeight < 0) != (srcHeight < 0);
        if (mirrorX || mirrorY) image = image.mirrored(mirrorX, mirrorY);
        const QRect dest = QRect(xDest, yDest, destWidth, destHeight).normalized();
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(dest, image);
        painter->restore();
        return srcHeight < 0 ? -srcHeight : srcHeight;
    }

private:
    TPrinter& owner_;
};

class TPrinter::PrinterCanvas : public TCanvas {
public:
    explicit PrinterCanvas(TPrinter& owner) : owner_(owner) {}
    HDC Handle() override { return owner_.Handle(); }

protected:
    QImage grab(const QRect&) override { return QImage(); }  // a page cannot be read back

private:
    TPrinter& owner_;
};

TPrinter::TPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      device_(std::make_unique<PrinterDevice>(*this)),
      canvas_(std::make_unique<PrinterCanvas>(*this)) {}

TPrinter::~TPrinter() {
    if (printing_) Abort();
    if (dc_) platform::DeleteDeviceDC(dc_);
}

void TPrinter::requirePrinter() {
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        if (printer_->outputFileName().isEmpty())
            throw EPrinter("No printer is installed and no output file is set");
        return;
    }
    if (printer_->printerName().isEmpty() || !printer_->isValid())
        throw EPrinter("No printer is installed: there is no default printer to print to");
}

HDC TPrinter::Handle() {
    requirePrinter();
    if (!dc_) {
        dc_ = platform::CreateDeviceDC(device_.get());
        if (!dc_) throw EPrinter("Cannot make a device context for the printer");
    }
    return dc_;
}

TCanvas* TPrinter::Canvas() { return canvas_.get(); }

void TPrinter::BeginDoc() {
    if (printing_) throw EPrinter("Printing in progress: a document is already under way");
    requirePrinter();
    printer_->setDocName(QString::fromLocal8Bit(title_.data(), qsizetype(title_.size())));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        const QString target = printer_->outputFormat() == QPrinter::PdfFormat
                                   ? printer_->outputFileName()
                                   : printer_->printerName();
        throw EPrinter("Cannot start printing on \"" + target.toStdString() + "\"");
    }
    // Bitmaps go onto the page as they are: no lossy (JPEG) compression in PDF output.
    painter->setRenderHint(QPainter::LosslessImageRendering);
    painter_ = std::move(painter);
    printing_ = true;
    aborted_ = false;
}

void TPrinter::EndDoc() {
    if (!printing_) throw EPrinter("Printer is not printing: no document is under way");
    const bool ended = painter_->end();
    painter_.reset();
    printing_ = false;
    if (!ended) throw EPrinter("The document could not be finished");
}

void TPrinter::Abort() {
    if (!printing_) return;
    printer_->abort();
    painter_->end();
    painter_.reset();
    printing_ = false;
    aborted_ = true;
    if (printer_->outputFormat() == QPrinter::PdfFormat) QFile::remove(printer_->outputFileName());
}

void TPrinter::SetOutputFileName(const AnsiString& FileName) {
    if (printing_) throw EPrinter("Cannot change the printer while a document is under way");
    const QString name = QString::fromLocal8Bit(FileName.data(), qsizetype(FileName.size()));
    printer_->setOutputFileName(name);
    printer_->setOutputFormat(name.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

AnsiString TPrinter::OutputFileName() const {
    if (printer_->outputFormat() != QPrinter::PdfFormat) return {};
    return printer_->outputFileName().toLocal8Bit().toStdString();
}

int TPrinter::PageWidth() {
    requirePrinter();
    return device_->caps(HORZRES);
}

int TPrinter::PageHeight() {
    requirePrinter();
    return device_->caps(VERTRES);
}

QPrinter& TPrinter::QtPrinter() { return *printer_; }

namespace {

TPrinter* globalPrinter = nullptr;
bool cleanupRegistered = false;

void freeGlobalPrinter() {
    delete globalPrinter;
    globalPrinter = nullptr;
    cleanupRegistered = false;
}

void registerCleanup() {
    // The printer goes with the application object, while Qt and the
    // handle table still stand.
    if (!cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(freeGlobalPrinter);
        cleanupRegistered = true;
    }
}

}  // namespace

TPrinter* Printer() {
    if (!globalPrinter) globalPrinter = new TPrinter();
    registerCleanup();
    return globalPrinter;
}

TPrinter* SetPrinter(TPrinter* NewPrinter) {
    TPrinter* previous = globalPrinter;
    globalPrinter = NewPrinter;
    if (globalPrinter) registerCleanup();
    return previous;
}
