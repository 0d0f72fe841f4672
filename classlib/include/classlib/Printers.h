// The printer object of the class library: one current printer, documents of
// pages drawn through a device context, and the global Printer().
#pragma once

#include <QString>
#include <memory>

#include "classlib/Bitmaps.h"
#include "classlib/System.h"
#include "platform/winapi.h"

class QPainter;
class QPrinter;

namespace cls {

// The current printer is the system's default printer with its current
// settings, or a PDF file once SetOutputFileName has named one. Handle()
// answers GetDeviceCaps for it (LOGPIXELSX/Y: its resolution; HORZRES/VERTRES:
// its printable area in printer pixels), before and during a document; during
// a document Canvas()->Handle() is the page's device context, on which
// StretchDIBits draws. Errors raise EPrinter.
class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The device context of the current printer. Raises EPrinter when there
    // is no printer.
    winapi::HDC Handle();
    // The canvas of the page under way.
    TCanvas* Canvas();

    // Starts a document and its first page. Raises EPrinter when there is no
    // printer, when a document is already under way, or when the output
    // cannot be opened; nothing is started then.
    void BeginDoc();
    // Finishes the document and sends it to the printer. Raises EPrinter when
    // no document is under way. A PDF document is written to its file only
    // now, whole: as TBitmap::SaveToFile writes, beside the file and renamed
    // into place (a device or FIFO written where it is). A file that cannot
    // be written raises EFCreateError naming the cause ("No space left on
    // device"), and the file that was there stays as it was.
    void EndDoc();
    // Drops the document under way, if any; a PDF file is left as it was.
    void Abort();
    // Whether a document is under way; whether the last one was dropped.
    // @{
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    // @}

    // The document's title (empty unless set).
    // @{
    AnsiString Title() const { return title_; }
    void SetTitle(const AnsiString& Title) { title_ = Title; }
    // @}

    // A non-empty name sends documents to that PDF file instead of the
    // system's printer; an empty name returns to the system's default printer.
    // @{
    void SetOutputFileName(const AnsiString& FileName);
    AnsiString OutputFileName() const;
    // @}

    // Printable area and resolution of the current printer, in printer pixels.
    // @{
    int PageWidth();
    int PageHeight();
    // @}

    // The Qt printer behind the object, for settings the class library does
    // not name (resolution, page size, margins). Not to be changed during a
    // document.
    QPrinter& QtPrinter();

private:
    class PrinterDevice;
    class PrinterCanvas;
    void requirePrinter();
    // A PDF document goes to a memory file while it is printed (staging_),
    // then to its own file (target_).
    void startStaging();
    void stopStaging();
    void writeStaged();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;  // during a document
    std::unique_ptr<PrinterDevice> device_;
    std::unique_ptr<PrinterCanvas> canvas_;
    winapi::HDC dc_ = nullptr;
    int staging_ = -1;
    QString target_;
    AnsiString title_;
    bool printing_ = false;
    bool aborted_ = false;
};

// The application's printer object, made on first use.
TPrinter* Printer();
// Puts `NewPrinter` in place of the current printer object and returns the
// previous one (the caller owns it; nullptr when none was made yet). The
// object passed in is owned by the class library from then on.
TPrinter* SetPrinter(TPrinter* NewPrinter);

}  // namespace cls
