// TPrinter: no printer installed, the device queries of a PDF printer, one
// document of one page drawn with StretchDIBits and looked at with poppler.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "platform/platform.h"

using namespace winapi;

namespace {

// A PDF printer at `dpi` on a page of `widthPoints` x `heightPoints` with no margins.
void UsePdf(TPrinter& printer, const QString& path, int dpi, int widthPoints, int heightPoints) {
    printer.SetOutputFileName(path.toStdString());
    printer.QtPrinter().setResolution(dpi);
    printer.QtPrinter().setPageLayout(
        QPageLayout(QPageSize(QSize(widthPoints, heightPoints), QPageSize::Point, QString(),
                              QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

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
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6600);
    EXPECT_EQ(printer.PageWidth(), 4800);

    // The printable area excludes the margins.
    QPageLayout layout = printer.QtPrinter().pageLayout();
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(QMarginsF(36, 72, 36, 72));  // half an inch, one inch
    printer.QtPrinter().setPageLayout(layout);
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
    info.bmiHeader = {40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
    const unsigned char bits[16] = {255, 0, 0,   255, 255, 255, 0, 0,   // blue, white
                                    0,   0, 255, 0,   255, 0,   0, 0};  // red, green

    EXPECT_EQ(StretchDIBits(printer.Canvas()->Handle(), 0, 0, 10, 10, 0, 0, 2, 2, bits, &info,
                            DIB_RGB_COLORS, SRCCOPY),
              0);  // no page outside a document
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_NE(Message([&] { printer.BeginDoc(); }).find("already under way"), std::string::npos);
    EXPECT_EQ(StretchDIBits(printer.Canvas()->Handle(), 300, 150, 600, 400, 0, 0, 2, 2, bits, &info,
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_NE(Message([&] { printer.EndDoc(); }).find("no document"), std::string::npos);

    const QString facts = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(facts.contains(QRegularExpression("Pages:\\s+1\\n"))) << facts.toStdString();
    EXPECT_FALSE(facts.contains(QRegularExpression("Title:[ \\t]*\\S"))) << facts.toStdString();

    RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_EQ(page.size(), QSize(1200, 1200));
    const auto at = [&](int x, int y) { return page.pixelColor(x, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(at(310, 160), 0xFF0000u);  // top-left quarter: red
    EXPECT_EQ(at(890, 160), 0x00FF00u);  // top-right: green
    EXPECT_EQ(at(310, 540), 0x0000FFu);  // bottom-left: blue
    EXPECT_EQ(at(890, 540), 0xFFFFFFu);  // bottom-right: white
    EXPECT_EQ(at(290, 160), 0xFFFFFFu);  // left of the picture: paper
    EXPECT_EQ(at(310, 560), 0xFFFFFFu);  // below it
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
    EXPECT_FALSE(QFile::exists(pdf));
    printer.BeginDoc();  // the printer is free again
    printer.EndDoc();
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST(Printer, TheGlobalPrinterCanBeReplaced) {
    TPrinter* mine = new TPrinter();
    TPrinter* previous = SetPrinter(mine);
    EXPECT_EQ(Printer(), mine);
    delete SetPrinter(previous);
    EXPECT_NE(Printer(), nullptr);
}

}  // namespace
