// TPrinter on Qt's QPrinter. Its device context is a platform device over
// the printer: GetDeviceCaps reads the printer's resolution and printable
// area, StretchDIBits paints the bitmap onto the current page.
//
// A document for a PDF file is printed into memory first: Qt's printer
// truncates its file when the document begins and its PDF writer drops write
// errors (QPainter::end() still succeeds on a full disk). The finished
// document is written by WriteWholeFile, beside the file and renamed into
// place, so a failure names its cause and keeps the old file.
#include <sys/mman.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "bmp/dib.h"
#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "file_descriptor.h"
#include "file_replace.h"
#include "platform/platform.h"

using namespace cls;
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
    // Canvas drawing shares the printer's one device context, and asking for it can throw
    // EPrinter.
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
    // A document still open is dropped, not printed. The device context goes next, while the
    // device it was made over still exists.
    if (printing_) Abort();
    if (dc_) platform::DeleteDeviceDC(dc_);
}

namespace {

std::string Cause(int error) { return std::generic_category().message(error); }

EFCreateError CannotCreate(const QString& target, const std::string& why) {
    return EFCreateError("Cannot create file \"" + QFile::encodeName(target).toStdString() +
                         "\": " + why);
}

// The PDF writer ends a document with its end-of-file marker; a document
// without one was cut short (the memory ran out under it).
bool EndsWithEofMarker(std::string_view document) {
    while (!document.empty() && (document.back() == '\n' || document.back() == '\r'))
        document.remove_suffix(1);
    return document.size() >= 5 && document.substr(document.size() - 5) == "%%EOF";
}

}  // namespace

void TPrinter::startStaging() {
    target_ = printer_->outputFileName();
    const int fd = ::memfd_create("printed-document", MFD_CLOEXEC);
    if (fd < 0) throw CannotCreate(target_, Cause(errno));
    staging_ = fd;
    // Qt's printer opens the memory file through its name in /proc.
    printer_->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void TPrinter::stopStaging() {
    if (staging_ < 0) return;
    classlib::files::Descriptor staged(staging_);
    staging_ = -1;
    printer_->setOutputFileName(target_);
}

void TPrinter::writeStaged() {
    classlib::files::Descriptor staged(staging_);
    staging_ = -1;
    printer_->setOutputFileName(target_);
    struct stat st {};
    if (::fstat(staged.get(), &st) != 0) throw CannotCreate(target_, Cause(errno));
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapped =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, staged.get(), 0) : MAP_FAILED;
    if (size > 0 && mapped == MAP_FAILED) throw CannotCreate(target_, Cause(errno));
    struct Unmap {
        void* at;
        std::size_t size;
        ~Unmap() {
            if (at != MAP_FAILED) ::munmap(at, size);
        }
    } unmap{mapped, size};
    const std::string_view document = mapped == MAP_FAILED
                                          ? std::string_view()
                                          : std::string_view(static_cast<char*>(mapped), size);
    if (!EndsWithEofMarker(document))
        throw CannotCreate(target_, "the document could not be written in full");
    const std::string why = classlib::files::WriteWholeFile(
        QFile::encodeName(target_).toStdString(), document.data(), document.size());
    if (!why.empty()) throw CannotCreate(target_, why);
}

// PDF output needs just a file name; native output needs a named, valid printer. Callers run this
// first, so that a missing target raises EPrinter before anything is drawn or measured.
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
    // Made at the first request and kept until the destructor, so later documents use the same
    // one.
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
    const bool toFile = printer_->outputFormat() == QPrinter::PdfFormat;
    if (toFile) startStaging();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        stopStaging();
        const QString target = toFile ? printer_->outputFileName() : printer_->printerName();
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
    if (!ended) {
        stopStaging();
        throw EPrinter("The document could not be finished");
    }
    if (staging_ >= 0) writeStaged();
}

void TPrinter::Abort() {
    if (!printing_) return;
    printer_->abort();
    painter_->end();
    painter_.reset();
    printing_ = false;
    aborted_ = true;
    stopStaging();  // the file is left as it was
}

void TPrinter::SetOutputFileName(const AnsiString& FileName) {
    if (printing_) throw EPrinter("Cannot change the printer while a document is under way");
    const QString name = QString::fromLocal8Bit(FileName.data(), qsizetype(FileName.size()));
    printer_->setOutputFileName(name);
    // Set after the name, because Qt picks a format from the name itself. Here a name with any
    // suffix means PDF, and an empty one returns to the native printer.
    printer_->setOutputFormat(name.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

AnsiString TPrinter::OutputFileName() const {
    if (printer_->outputFormat() != QPrinter::PdfFormat) return {};
    return printer_->outputFileName().toLocal8Bit().toStdString();
}

int TPrinter::PageWidth() {
    requirePrinter();
    // Asks the device directly, so the width matches what GetDeviceCaps gives, without making a
    // device context.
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

// Qt runs a post routine once, so the flag is cleared to let a printer made under a later
// application object register again.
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

TPrinter* cls::Printer() {
    if (!globalPrinter) globalPrinter = new TPrinter();
    registerCleanup();
    return globalPrinter;
}

TPrinter* cls::SetPrinter(TPrinter* NewPrinter) {
    TPrinter* previous = globalPrinter;
    globalPrinter = NewPrinter;
    if (globalPrinter) registerCleanup();
    return previous;
}
