// PrintRenderPort: placement on the page through the printer's own queries,
// the margins at several resolutions, the page as poppler renders it, and
// the failures (no printer, no memory, a file that cannot be written).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "classlib/Exceptions.h"
#include "classlib/Printers.h"
#include "fault_backend.h"
#include "print_save_panel.h"
#include "printing.h"
#include "tiny_file_system.h"

using namespace cls;
using namespace winapi;

namespace {

// Prints panels to a PDF file and checks the result at three points: the StretchDIBits call that
// carries the picture, the file left on disk, and the page rendered back to pixels. For the first,
// a PrintWatch is installed as the winapi backend while PrintRenderPort runs; PrintOnce hands the
// recorded Transfer to ExpectPlaced. The fixture swaps its own TPrinter in before a test and the
// former one back afterwards. UsePdf sets that printer's file, resolution and page, and has to run
// again whenever one of these changes. The remaining tests make a print fail and check what is
// left behind.
struct Transfer {
    int left, top, width, height, srcX, srcY, srcWidth, srcHeight;
    UINT usage;
    DWORD rop;
};

// Passes every call on; records the StretchDIBits calls and, when told, gives
// the printable area of a page the PDF printer cannot be set to.
class PrintWatch : public FaultBackend {
public:
    std::vector<Transfer> transfers;
    std::optional<std::pair<int, int>> page;

    // Only the page size is replaced. The resolution still comes from the PDF printer, so a test
    // can swap in a 4800 x 6360 page and keep the margins of 600 dpi.
    int GetDeviceCaps(HDC dc, int index) override {
        if (page && (index == HORZRES || index == VERTRES))
            return index == HORZRES ? page->first : page->second;
        return FaultBackend::GetDeviceCaps(dc, index);
    }
    int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                      int ySrc, int srcWidth, int srcHeight, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override {
        // Recorded before the call is passed on, so a transfer that the printer then refuses is
        // counted too.
        transfers.push_back(
            {xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, usage, rop});
        return FaultBackend::StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc,
                                           srcWidth, srcHeight, bits, info, usage, rop);
    }
};

class PrintPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // SetPrinter returns the printer it replaces; that one is kept so TearDown can put it
        // back.
        previous_ = SetPrinter(printer_ = new TPrinter());
        pdf = dir.filePath("page.pdf");
        UsePdf(600, 612, 792);  // US letter at 600 dpi
    }
    // SetPrinter hands back whichever printer is installed at that moment, and that one is
    // deleted. A test that installs another printer must therefore delete the one it takes out,
    // and must leave the new one in place.
    void TearDown() override { delete SetPrinter(previous_); }

    // Sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches, or 5100 x 6600 pixels at
    // 600 dpi. ExactMatch keeps an odd size from being taken for a nearby standard one, and the
    // empty margins leave the whole sheet printable. The file name is read from `pdf` at the time
    // of the call.
    void UsePdf(int dpi, int widthPoints, int heightPoints) {
        printer_->SetOutputFileName(pdf.toStdString());
        printer_->QtPrinter().setResolution(dpi);
        printer_->QtPrinter().setPageLayout(
            QPageLayout(QPageSize(QSize(widthPoints, heightPoints), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    }
    // Prints the panel once with the transfers watched.
    Transfer PrintOnce(TRenderPort& panel, std::optional<std::pair<int, int>> page = std::nullopt) {
        PrintWatch watch;
        watch.page = page;
        // Declared after the watch, so it is destroyed first and the backend is uninstalled while
        // the watch still exists.
        ScopedBackend installed(watch);
        panel.PrintRenderPort();
        EXPECT_EQ(watch.transfers.size(), 1u);
        // Without a transfer the caller gets zeros, and its comparisons fail instead of front()
        // reading an empty vector.
        return watch.transfers.empty() ? Transfer{} : watch.transfers.front();
    }

    QTemporaryDir dir;
    QString pdf;
    TPrinter* printer_ = nullptr;

private:
    TPrinter* previous_ = nullptr;
};

// The source is fixed at the whole 278 x 242 picture, so this serves panels of the default size;
// scaling may change the destination alone.
void ExpectPlaced(const Transfer& t, int left, int top, int width, int height) {
    EXPECT_EQ(t.left, left);
    EXPECT_EQ(t.top, top);
    EXPECT_EQ(t.width, width);
    EXPECT_EQ(t.height, height);
    EXPECT_EQ(t.srcX, 0);
    EXPECT_EQ(t.srcY, 0);
    EXPECT_EQ(t.srcWidth, 278);
    EXPECT_EQ(t.srcHeight, 242);
    EXPECT_EQ(t.usage, DIB_RGB_COLORS);
    EXPECT_EQ(t.rop, SRCCOPY);
}

TEST_F(PrintPanel, PlacesTheImageByPrintScaleAt600Dpi) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    TRenderPort& panel = host.panel();

    panel.SetOpenGLPrintScale(TRenderPort::pglProportional);
    // The panel's size in inches at 96 pixels per inch, brought to 600 dpi: 278 / 96 * 600 =
    // 1737.5 and 242 / 96 * 600 = 1512.5, both truncated.
    ExpectPlaced(PrintOnce(panel), 107, 107, 1737, 1512);
    panel.SetOpenGLPrintScale(TRenderPort::pglNone);
    // Unscaled: one panel pixel becomes one printer pixel.
    ExpectPlaced(PrintOnce(panel), 107, 107, 278, 242);
    panel.SetOpenGLPrintScale(TRenderPort::pglPrintToFit);
    // A margin on both sides leaves 4800 - 214 = 4586 by 6360 - 214 = 6146. The width is the
    // smaller, so it is filled, and the height follows as 4586 * 242 / 278 = 3992.
    ExpectPlaced(PrintOnce(panel, std::pair{4800, 6360}), 107, 107, 4586, 3992);
    // The page on its side leaves 6146 x 4586. Now the height is filled, and the width is 4586 *
    // 278 / 242 = 5268.
    ExpectPlaced(PrintOnce(panel, std::pair{6360, 4800}), 107, 107, 5268, 4586);
    // The letter page itself: 5100 x 6600, free 4886 x 6386.
    ExpectPlaced(PrintOnce(panel), 107, 107, 4886, 4886 * 242 / 278);
    EXPECT_FALSE(rptest::AnyContextCurrent());
}

TEST_F(PrintPanel, FitComparesTheFreeSidesOnlyNotTheImagesShape) {
    printsave::QuartersHost host(60, 240);  // tall and narrow
    ASSERT_TRUE(host.Show());
    host.panel().SetOpenGLPrintScale(TRenderPort::pglPrintToFit);
    // The free area is 4586 x 6146, so the width is filled although this picture is four times as
    // tall as it is wide. The height becomes 18344. ExpectPlaced does not apply, as the source is
    // not 278 x 242.
    const Transfer t = PrintOnce(host.panel(), std::pair{4800, 6360});
    EXPECT_EQ(t.width, 4586);
    EXPECT_EQ(t.height, 4586 * 240 / 60);  // runs past the bottom of the page
}

TEST_F(PrintPanel, MarginsAreAFixedFractionOfAnInchTruncated) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    host.panel().SetOpenGLPrintScale(TRenderPort::pglNone);
    // Together the four results hold the fraction between 215 / 1200 and 54 / 300 of an inch,
    // about 0.1792 to 0.18. Rounding in place of truncating would give 54 at 300 dpi.
    for (auto [dpi, margin] :
         {std::pair{96, 17}, std::pair{300, 53}, std::pair{600, 107}, std::pair{1200, 215}}) {
        SCOPED_TRACE(dpi);
        UsePdf(dpi, 612, 792);
        ExpectPlaced(PrintOnce(host.panel()), margin, margin, 278, 242);
    }
}

TEST_F(PrintPanel, PixelsPerInchBelowOneMeans96AndIsStored) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    TRenderPort& panel = host.panel();
    for (int value : {0, -5}) {
        panel.SetOpenGLPixelsPerInch(value);
        ExpectPlaced(PrintOnce(panel), 107, 107, 1737, 1512);
        // The setter keeps 0 and -5 as given, so the 96 read here was put there by the print.
        EXPECT_EQ(panel.PixelsPerInch(), 96);
    }
    panel.SetOpenGLPixelsPerInch(64);
    ExpectPlaced(PrintOnce(panel), 107, 107, 2606, 2268);  // 278 / 64 * 600 = 2606.25
}

TEST_F(PrintPanel, APanelWithNoHeightFitsAsNothingOnABlankPage) {
    printsave::QuartersHost host(278, 40);
    ASSERT_TRUE(host.Show());
    host.panel().setGeometry(0, 0, 278, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(host.panel().Height(), 0);
    host.panel().SetOpenGLPrintScale(TRenderPort::pglPrintToFit);
    // Watched by hand, because PrintOnce expects exactly one transfer and here there must be none.
    PrintWatch watch;
    {
        ScopedBackend installed(watch);
        host.panel().PrintRenderPort();
    }
    EXPECT_TRUE(watch.transfers.empty());  // no pixels to send
    EXPECT_TRUE(QFile::exists(pdf));       // still one document of one page
    EXPECT_FALSE(printer_->Printing());
}

TEST_F(PrintPanel, ThePrintedPageHoldsThePanelsPictureAtTheMargin) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    host.panel().SetOpenGLPrintScale(TRenderPort::pglNone);
    UsePdf(300, 288, 288);  // 4 x 4 inches: 1200 x 1200 pixels at 300 dpi
    host.panel().PrintRenderPort();

    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    pdfinfo.waitForFinished(60000);
    EXPECT_TRUE(QString::fromLocal8Bit(pdfinfo.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    const QImage page(dir.filePath("page.png"));
    ASSERT_EQ(page.size(), QSize(1200, 1200));
    // Drops the alpha byte, so pixels compare with the 0x00RRGGBB values of ExpectedColour.
    const auto at = [&](int x, int y) { return page.pixel(x, y) & 0xFFFFFFu; };
    // The picture (the panel's device pixels: 278 x 242 at ratio 1) covers
    // 53..330 x 53..294 there; each quarter read away from its edges.
    const int w = host.panel().DeviceWidth();
    const int h = host.panel().DeviceHeight();
    for (int y = 2; y < h - 2; y += 7)
        for (int x = 2; x < w - 2; x += 7) {
            // Keeps samples off the lines where two colours meet. At 278 x 242 this skips the row
            // y = 121; the columns nearest the middle, 135 and 142, are both far enough from 139.
            const bool nearEdge = std::abs(x - w / 2) < 3 || std::abs(y - h / 2) < 3;
            if (nearEdge) continue;
            ASSERT_EQ(at(53 + x, 53 + y), printsave::ExpectedColour(x, y, w, h)) << x << ", " << y;
        }
    EXPECT_EQ(at(50, 100), 0xFFFFFFu);  // the margin is paper
    EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(at(53 + w + 3, 100), 0xFFFFFFu);  // right of the picture
    EXPECT_EQ(at(100, 53 + h + 3), 0xFFFFFFu);  // below it
}

TEST_F(PrintPanel, WithNoPrinterRaisesThePrintersErrorAndLeavesNothing) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    // The new printer is given no output file, so it depends on the system having a printer.
    // TearDown deletes it.
    delete SetPrinter(printer_ = new TPrinter());  // the system's printer: none here
    // Counted after the panel is shown, so the comparison covers just what the print itself
    // creates.
    const std::size_t handles = platform::LiveHandleCount();
    try {
        host.panel().PrintRenderPort();
        ADD_FAILURE() << "no error raised";
    } catch (const EPrinter& error) {
        EXPECT_NE(error.Message().find("No printer"), std::string::npos) << error.Message();
    }
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_FALSE(printer_->Printing());
    EXPECT_FALSE(rptest::AnyContextCurrent());
}

TEST_F(PrintPanel, ADocumentAlreadyUnderWayRaises) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    printer_->BeginDoc();
    EXPECT_THROW(host.panel().PrintRenderPort(), EPrinter);
    EXPECT_TRUE(printer_->Printing());  // the document under way is not disturbed
    printer_->EndDoc();
}

TEST_F(PrintPanel, OntoAFullDiskRaisesTheFileErrorAndKeepsTheOldDocument) {
    testfs::TinyFileSystem disk(dir.filePath("disk"));  // 64 KiB
    if (!disk.mounted()) GTEST_SKIP() << "this process may not mount a file system";
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    // Set before UsePdf, which passes this path to the printer.
    pdf = dir.filePath("disk/kept.pdf");
    UsePdf(72, 288, 288);
    host.panel().SetOpenGLPrintScale(TRenderPort::pglNone);
    host.panel().PrintRenderPort();  // flat colours: a small document
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Noise compresses to nothing less than its pixels: more than the disk holds.
    host.panel().OnPaint = [&panel = host.panel()](TObject*) {
        // At ratio 1 this is 278 * 242 * 4 = 269104 bytes. Even the three colour bytes of each
        // pixel come to 201828, about three times the 65536 the disk holds.
        std::vector<unsigned char> noise(std::size_t(panel.DeviceWidth()) * panel.DeviceHeight() *
                                         4);
        // A fixed seed gives the same noise on each run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        std::uint32_t state = 1;
        for (unsigned char& b : noise)
            b = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
        // With both matrices at identity, (-1, -1) is the corner of the view itself. A raster
        // position outside the view would be invalid, and glDrawPixels would then draw nothing.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2i(-1, -1);  // the bottom-left corner: the noise covers the panel
        glDrawPixels(panel.DeviceWidth(), panel.DeviceHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                     noise.data());
    };
    try {
        host.panel().PrintRenderPort();
        ADD_FAILURE() << "no error raised";
    } catch (const EFCreateError& error) {
        EXPECT_NE(error.Message().find("No space left on device"), std::string::npos)
            << error.Message();
    }
    EXPECT_FALSE(printer_->Printing());
    EXPECT_FALSE(rptest::AnyContextCurrent());
    // Opens the path afresh, so this reads what the failed print left there.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    pdfinfo.waitForFinished(60000);
    EXPECT_TRUE(QString::fromLocal8Bit(pdfinfo.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+1\\n")));
}

// Fails the allocation numbered `failAt` (1: the information block, 2: the pixels).
int allocations = 0;
int failAt = 0;
// Counts before comparing, so the refused request is included in the count.
void* CountingAllocator(std::size_t size) {
    return ++allocations == failAt ? nullptr : std::malloc(size);
}

TEST_F(PrintPanel, OutOfMemoryShowsTheMessageAndPrintsNothing) {
    printsave::QuartersHost host;
    ASSERT_TRUE(host.Show());
    for (int fail : {1, 2}) {
        SCOPED_TRACE(fail);
        allocations = 0;
        failAt = fail;
        rptest::MessageLog log;
        PrintWatch watch;
        const auto previous = renderport::SetPrintBlockAllocator(CountingAllocator);
        {
            ScopedBackend installed(watch);
            host.panel().PrintRenderPort();
        }
        renderport::SetPrintBlockAllocator(previous);
        EXPECT_EQ(log.texts, std::vector<std::string>{"Print: Malloc Error"});
        // The count stops at the refused request: no retry, and no further block asked for after
        // the failure.
        EXPECT_EQ(allocations, fail);
        EXPECT_TRUE(watch.transfers.empty());
        EXPECT_FALSE(printer_->Printing());
        EXPECT_FALSE(QFile::exists(pdf));  // no document was started
    }
}

}  // namespace
