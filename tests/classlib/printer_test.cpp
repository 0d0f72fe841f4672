// TPrinter: no printer installed, the device queries of a PDF printer, one
// document of one page drawn with StretchDIBits and looked at with poppler,
// and files that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <random>
#include <vector>

#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "platform/platform.h"
#include "tiny_file_system.h"

using namespace cls;
using namespace winapi;

namespace {

// A PDF printer at `dpi` on a page of `widthPoints` x `heightPoints` with no margins.
void UsePdf(TPrinter& printer, const QString& path, int dpi, int widthPoints, int heightPoints) {
    printer.SetOutputFileName(path.toStdString());
    // A point is 1/72 inch, so the page measures points * dpi / 72 printer pixels: 288 points at
    // 300 dpi make 1200.
    printer.QtPrinter().setResolution(dpi);
    // ExactMatch keeps the size as given; otherwise Qt could swap in a standard paper size close
    // to it.
    printer.QtPrinter().setPageLayout(
        QPageLayout(QPageSize(QSize(widthPoints, heightPoints), QPageSize::Point, QString(),
                              QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

// Waits up to a minute and returns standard output alone. A tool that cannot be started gives an
// empty string, so checks for expected text then fail.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Gives the text of a raised EPrinter so that a test can search it. Any other exception passes
// through and fails the test.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPrinter& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(Printer, WithNoPrinterInstalledRaisesAndAllocatesNothing) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    // Counted before the printer is built, so a handle left by its constructor or by either failed
    // call would show in the final comparison.
    const std::size_t handles = platform::LiveHandleCount();
    TPrinter printer;
    EXPECT_NE(Message([&] { printer.Handle(); }).find("No printer is installed"),
              std::string::npos);
    EXPECT_NE(Message([&] { printer.BeginDoc(); }).find("No printer is installed"),
              std::string::npos);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(platform::LiveHandleCount(), handles);
}

TEST(Printer, AnswersTheDeviceQueriesOfItsPage) {
    QTemporaryDir dir;
    TPrinter printer;
    UsePdf(printer, dir.filePath("caps.pdf"), 600, 576, 792);  // 8 x 11 inches
    HDC dc = printer.Handle();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(printer.Handle(), dc);  // one device context for the printer
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    // 576 points are 8 inches, 8 * 600 = 4800; 792 points are 11 inches, 11 * 600 = 6600.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6600);
    EXPECT_EQ(printer.PageWidth(), 4800);

    // The printable area excludes the margins.
    QPageLayout layout = printer.QtPrinter().pageLayout();
    // The unit has to be set first, because the margins on the next line are read in it.
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(QMarginsF(36, 72, 36, 72));  // half an inch, one inch
    printer.QtPrinter().setPageLayout(layout);
    // The same device context, fetched before the change, answers with the new margins: 36 + 36
    // points across are one inch, 600 pixels, and 72 + 72 down are two, 1200.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800 - 600);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6600 - 1200);
    EXPECT_EQ(printer.Canvas()->Handle(), dc);
}

TEST(Printer, OneDocumentOfOnePageWithTheBitmapWhereItWasPut) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    TPrinter printer;
    UsePdf(printer, pdf, 300, 288, 288);  // 4 x 4 inches: 1200 x 1200 printer pixels

    // A 2 x 2 bitmap, bottom row first: blue, white; red, green.
    BITMAPINFO info{};
    // A positive height means the bottom row comes first. Each row is padded to a multiple of 4
    // bytes: 2 pixels * 3 bytes = 6, padded to 8, so two rows take 16. Within a pixel the order is
    // blue, green, red.
    info.bmiHeader = {40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
    const unsigned char bits[16] = {255, 0, 0,   255, 255, 255, 0, 0,   // blue, white
                                    0,   0, 255, 0,   255, 0,   0, 0};  // red, green

    EXPECT_EQ(StretchDIBits(printer.Canvas()->Handle(), 0, 0, 10, 10, 0, 0, 2, 2, bits, &info,
                            DIB_RGB_COLORS, SRCCOPY),
              0);  // no page outside a document
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_NE(Message([&] { printer.BeginDoc(); }).find("already under way"), std::string::npos);
    // The picture covers x 300 to 899 and y 150 to 549, so each bitmap pixel becomes a block of
    // 300 x 200. The result is the number of bitmap rows used, 2, against 0 outside a document.
    EXPECT_EQ(StretchDIBits(printer.Canvas()->Handle(), 300, 150, 600, 400, 0, 0, 2, 2, bits, &info,
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_NE(Message([&] { printer.EndDoc(); }).find("no document"), std::string::npos);

    const QString facts = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+1\\n"))) << facts.toStdString();
    // Matches blanks and tabs rather than \s, which would run past the end of an empty title and
    // match the next line.
    EXPECT_FALSE(facts.contains(QRegularExpression("Title:[ \\t]*\\S"))) << facts.toStdString();

    // Rendering at the printer's own 300 dpi makes image pixels equal printer pixels; -singlefile
    // keeps a page number out of the file name.
    RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_EQ(page.size(), QSize(1200, 1200));
    // Drops the alpha byte, leaving 0xRRGGBB to compare.
    const auto at = [&](int x, int y) { return page.pixelColor(x, y).rgb() & 0xFFFFFF; };
    // The four samples lie about 10 pixels inside the corners of the picture, and the two after
    // them about 10 pixels outside it, so a shift or a wrong scale of more than that shows.
    EXPECT_EQ(at(310, 160), 0xFF0000u);  // top-left quarter: red
    EXPECT_EQ(at(890, 160), 0x00FF00u);  // top-right: green
    EXPECT_EQ(at(310, 540), 0x0000FFu);  // bottom-left: blue
    EXPECT_EQ(at(890, 540), 0xFFFFFFu);  // bottom-right: white
    EXPECT_EQ(at(290, 160), 0xFFFFFFu);  // left of the picture: paper
    EXPECT_EQ(at(310, 560), 0xFFFFFFu);  // below it
}

// A file that cannot be opened reads as empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Printer, AbortDropsTheDocument) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dropped.pdf");
    TPrinter printer;
    UsePdf(printer, pdf, 300, 288, 288);
    printer.BeginDoc();
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    // The dropped document leaves no file under its name, not even an empty one.
    EXPECT_FALSE(QFile::exists(pdf));
    printer.BeginDoc();  // the printer is free again
    printer.EndDoc();
    EXPECT_TRUE(QFile::exists(pdf));
    // A document dropped over an existing file leaves it as it was.
    const QByteArray before = ReadAll(pdf);
    printer.BeginDoc();
    printer.Abort();
    EXPECT_EQ(ReadAll(pdf), before);
}

// One page holding `side` x `side` pixels of noise, which no compression
// makes smaller: a PDF of about 3 * side * side bytes.
void PrintNoise(TPrinter& printer, int side) {
    BITMAPINFO info{};
    // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 = 16;
    // 160 pixels take 480, which needs no padding.
    const int rowBytes = (side * 3 + 3) / 4 * 4;
    info.bmiHeader = {40, side, side, 1, 24, BI_RGB, DWORD(rowBytes * side), 0, 0, 0, 0};
    std::vector<unsigned char> bits(std::size_t(rowBytes) * std::size_t(side));
    // The fixed seed gives the same noise, and so much the same file size, on each run.
    std::minstd_rand random(7);
    for (unsigned char& b : bits) b = static_cast<unsigned char>(random());
    printer.BeginDoc();
    StretchDIBits(printer.Canvas()->Handle(), 0, 0, side, side, 0, 0, side, side, bits.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    printer.EndDoc();
}

// The counterpart of Message for EFCreateError; an EPrinter is not expected here and would fail
// the test.
std::string CreateError(const std::function<void()>& action) {
    try {
        action();
    } catch (const EFCreateError& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(Printer, AFileThatCannotBeWrittenRaisesAndKeepsWhatWasThere) {
    QTemporaryDir dir;
    testfs::TinyFileSystem disk(dir.filePath("disk"));  // 64 KiB
    // Making a device node takes privileges that the process may lack, so the outcome decides
    // whether that case is run.
    const bool mayMakeNodes =
        ::mknod(QFile::encodeName(dir.filePath("full")).constData(), S_IFCHR | 0666,
                makedev(1, 7)) == 0;  // a node with the numbers of the full device
    const struct {
        const char* name;
        // False where the process could not set the case up; the loop then reports it as skipped
        // instead of failing.
        bool possible;
        bool oldFile;  // a valid PDF printed there first, which must survive
        const char* cause;
    } cases[] = {
        {"disk/kept.pdf", disk.mounted(), true, "No space left on device"},
        {"full", mayMakeNodes, false, "No space left on device"},
        {"missing/page.pdf", true, false, "No such file or directory"},
        {".", true, false, "Is a directory"},  // the folder itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.possible) {
            std::cout << "[ SKIPPED  ] " << c.name << ": not possible for this process\n";
            continue;
        }
        const QString path = dir.filePath(c.name);
        TPrinter printer;
        // At 72 dpi a printer pixel is one point, so 160 x 160 pixels fit on the page of 288 x
        // 288.
        UsePdf(printer, path, 72, 288, 288);
        if (c.oldFile) {
            printer.BeginDoc();  // a blank page fits
            printer.EndDoc();
        }
        const QByteArray before = c.oldFile ? ReadAll(path) : QByteArray();
        // The noise takes 3 * 160 * 160 = 76,800 bytes, more than the whole 64 KiB disk holds,
        // while the blank page printed before it fits.
        const std::string message = CreateError([&] { PrintNoise(printer, 160); });
        // Position 0 means that the message starts with this text; the system's reason follows it.
        EXPECT_EQ(message.find("Cannot create file \"" + path.toStdString() + "\": "), 0u)
            << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        EXPECT_FALSE(printer.Printing());
        if (c.oldFile) {
            EXPECT_EQ(ReadAll(path), before);
            EXPECT_TRUE(RunTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
            // Hidden entries are listed too, so a partly written temporary file left beside the
            // old one would be noticed.
            EXPECT_EQ(QDir(dir.filePath("disk"))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"kept.pdf"});
        }
    }
    if (mayMakeNodes) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("full")).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));  // written where it is, never replaced
    }
}

TEST(Printer, ADocumentReplacesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    // Puts an empty file in the way; the temporary QFile closes it again at the end of the
    // statement.
    ASSERT_TRUE(QFile(pdf).open(QIODevice::WriteOnly));
    TPrinter printer;
    UsePdf(printer, pdf, 72, 288, 288);
    PrintNoise(printer, 160);
    const QString facts = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+1\\n"))) << facts.toStdString();
    // Noise does not compress, so a complete file must be larger than its 76,800 bytes of pixels.
    EXPECT_GT(QFileInfo(pdf).size(), 3 * 160 * 160);
    EXPECT_EQ(printer.OutputFileName(), pdf.toStdString());  // still the file, not the memory
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"page.pdf"});
}

TEST(Printer, TheGlobalPrinterCanBeReplaced) {
    TPrinter* mine = new TPrinter();
    TPrinter* previous = SetPrinter(mine);
    EXPECT_EQ(Printer(), mine);
    // SetPrinter hands back the printer it replaces and leaves deleting it to the caller: this
    // reinstates `previous` and deletes `mine`.
    delete SetPrinter(previous);
    EXPECT_NE(Printer(), nullptr);
}

}  // namespace
