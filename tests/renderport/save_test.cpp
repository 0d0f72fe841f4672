// SaveRenderPortToFile: the panel's image as a BMP file of the panel's size at
// the display's depth, pixels equal to what the window shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../classlib/bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"
#include "print_save_panel.h"
#include "renderport_test_peer.h"

using namespace cls;

using namespace bmptest;
using printsave::ExpectedColour;

using Peer = TRenderPortTestPeer;

namespace {

// Also run on 16- and 8-bit screens. A palette screen gives the panel no
// context (the failure is collected, not shown): what it saves is the window
// as shown.
class SavePanel : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so each test can rely on the window
    // being on show.
    void SetUp() override { ASSERT_TRUE(host.Show()); }
    // False when the panel got no context; the tests then skip or leave out their checks on
    // painted colours.
    bool Painted() { return Peer::RenderContext(panel()) != nullptr; }
    // Declared before the host, so it is built first and destroyed last and is there for the
    // host's whole life.
    rptest::MessageLog log;
    printsave::QuartersHost host;
    // Made anew for each test and removed with its files, so the directory listings below start
    // from nothing.
    QTemporaryDir dir;
    TRenderPort& panel() { return host.panel(); }
};

// Checks the raw header fields at their byte offsets first, then decodes the file with TBitmap to
// compare the pixels.
TEST_F(SavePanel, WritesTheShownImageAtThePanelsSizeAndTheDisplaysDepth) {
    const QString path = dir.filePath("panel.bmp");
    panel().SaveRenderPortToFile(path.toStdString());
    EXPECT_FALSE(rptest::AnyContextCurrent());

    const QByteArray file = ReadFile(path);
    // 14 bytes of file header and 40 of info header; the fixed offsets read below need at least
    // these.
    ASSERT_GE(file.size(), 54);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(file, 2), std::uint32_t(file.size()));
    EXPECT_EQ(U32(file, 14), 40u);
    // The panel's device pixels: 278 x 242 at ratio 1.
    const int w = panel().DeviceWidth();
    const int h = panel().DeviceHeight();
    EXPECT_EQ(I32(file, 18), w);
    EXPECT_EQ(I32(file, 22), h);  // positive: bottom row first
    const int display = panel().GetDisplayBPP();
    EXPECT_EQ(U16(file, 28), std::uint32_t(display >= 24 ? 32 : display)) << "display " << display;
    // Rows are padded to whole 32-bit words: 278 pixels at 8 bits are 2224 bits, which round up to
    // 70 words or 280 bytes.
    const int rowBytes = ((w * int(U16(file, 28)) + 31) / 32) * 4;
    // Offset 10 holds where the pixels start; the equality also rules out stray bytes after the
    // last row.
    EXPECT_EQ(file.size(), qsizetype(U32(file, 10)) + rowBytes * h);
    if (display <= 8) {  // a colour table of the used (or all) entries
        // A count of 0 stands for the full table: at 8 bits that is 256 entries of 4 bytes, so the
        // pixels start at 54 + 1024 = 1078.
        const std::uint32_t colours = U32(file, 46) ? U32(file, 46) : 1u << display;
        EXPECT_EQ(U32(file, 10), 54 + 4 * colours);
    }

    // Every pixel as the window shows it, and as it was painted.
    const rptest::Image shown = rptest::ShownPixels(panel());
    ASSERT_FALSE(shown.rgba.empty());
    TBitmap saved;
    saved.LoadFromFile(path.toStdString());
    ASSERT_EQ(saved.Width(), w);
    ASSERT_EQ(saved.Height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = shown.At(x, y);
            // A TColor has red in its low byte: red 255, green 128, blue 0 gives 0x0080FF.
            ASSERT_EQ(saved.Canvas()->Pixels(x, y), p[0] | p[1] << 8 | p[2] << 16)
                << x << ", " << y;
            if (Painted()) {
                ASSERT_EQ(saved.Canvas()->Pixels(x, y), AsTColor(ExpectedColour(x, y, w, h)))
                    << x << ", " << y;
            }
        }
}

TEST_F(SavePanel, APanelCoveredByAnotherWindowStillSavesItsPicture) {
    if (!Painted())
        GTEST_SKIP() << "no context on this screen: nothing is painted that a cover could hide";
    QWidget cover;
    cover.setStyleSheet("background: white");
    cover.setGeometry(host.window().geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    QCoreApplication::processEvents();

    const QString path = dir.filePath("covered.bmp");
    panel().SaveRenderPortToFile(path.toStdString());
    TBitmap saved;
    saved.LoadFromFile(path.toStdString());
    const int w = panel().DeviceWidth();
    const int h = panel().DeviceHeight();
    // A coarse grid is enough to notice the cover: 278 x 242 pixels give 22 columns by 22 rows.
    for (int y = 0; y < h; y += 11)
        for (int x = 0; x < w; x += 13)
            ASSERT_EQ(saved.Canvas()->Pixels(x, y), AsTColor(ExpectedColour(x, y, w, h)))
                << x << ", " << y;
}

TEST_F(SavePanel, WithoutAPaintCallbackTheWindowAsShownIsSaved) {
    panel().OnPaint = nullptr;  // nothing is drawn now: the last frame stays on show
    const QString path = dir.filePath("shown.bmp");
    panel().SaveRenderPortToFile(path.toStdString());
    const rptest::Image shown = rptest::ShownPixels(panel());
    ASSERT_FALSE(shown.rgba.empty());
    TBitmap saved;
    saved.LoadFromFile(path.toStdString());
    for (int y = 0; y < 242; y += 11)
        for (int x = 0; x < 278; x += 13) {
            const unsigned char* p = shown.At(x, y);
            ASSERT_EQ(saved.Canvas()->Pixels(x, y), p[0] | p[1] << 8 | p[2] << 16)
                << x << ", " << y;
        }
}

TEST_F(SavePanel, SavingTwiceUnderANameWithoutExtensionKeepsTheSecondImage) {
    const QString path = dir.filePath("snapshot");
    panel().SaveRenderPortToFile(path.toStdString());
    // Replaced between the saves so that the two images differ. Nothing repaints the panel here,
    // so yellow in the file means that the second save ran this callback itself.
    panel().OnPaint = [](TObject*) {
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    panel().SaveRenderPortToFile(path.toStdString());
    // Hidden files are listed too, so a leftover temporary file would fail this, as would an
    // extension added to the name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"snapshot"});
    TBitmap saved;
    saved.LoadFromFile(path.toStdString());
    if (!Painted()) return;  // no context: both saves hold the window as shown
    EXPECT_EQ(saved.Canvas()->Pixels(0, 0), AsTColor(0xFFFF00));
    EXPECT_EQ(saved.Canvas()->Pixels(277, 241), AsTColor(0xFFFF00));
}

TEST_F(SavePanel, ANameThatCannotBeWrittenRaisesAndLeavesTheOldFile) {
    const QString path = dir.filePath("kept.bmp");
    panel().SaveRenderPortToFile(path.toStdString());
    const QByteArray before = ReadFile(path);
    // Counted after a save that succeeded, so that only handles left over from the failing saves
    // can change the number.
    const std::size_t handles = platform::LiveHandleCount();

    // Two ways to fail: here the parent folder does not exist, and below the name is already taken
    // by a folder.
    EXPECT_THROW(panel().SaveRenderPortToFile(dir.filePath("missing/x.bmp").toStdString()),
                 EFCreateError);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_THROW(panel().SaveRenderPortToFile(dir.filePath("folder").toStdString()), EFCreateError);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_FALSE(rptest::AnyContextCurrent());
}

}  // namespace
