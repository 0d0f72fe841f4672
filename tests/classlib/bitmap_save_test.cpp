// TBitmap::SaveToFile: the file's headers and rows at every pixel format, and
// what a failed write leaves behind (the old file, no partial file).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"
#include "unprivileged_child.h"

using namespace cls;

using namespace bmptest;

namespace {

// Paints a known Picture into a TBitmap, saves it to a temporary folder and checks the file byte
// by byte, then decodes it again in two independent ways. A bitmap's pixel format is set before it
// is painted, so the pixels go straight into the format under test. The failure tests save over a
// file or onto a name that cannot take one, then compare the old contents and the folder listing
// to find anything lost or left behind. FileSizeLimit changes state of the whole process, so it
// lives only around the one save it is meant for.
void Paint(TBitmap& bitmap, const Picture& picture) {
    bitmap.SetSize(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            bitmap.Canvas()->SetPixels(x, y, AsTColor(picture.At(x, y)));
}

// A format to save in, with the values its file must then show. Colour table and masks exclude
// each other here: up to 8 bits there are entries and no masks, for 15 and 16 bits three masks and
// no entries, above that neither.
struct SaveCase {
    const char* name;
    TPixelFormat format;
    int bits;
    std::uint32_t compression;
    int tableEntries;
    std::vector<std::uint32_t> masks;
};

class BitmapSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(BitmapSave, WritesHeadersAndRowsBottomFirst) {
    const SaveCase& c = GetParam();
    const std::vector<Rgb> twoColours{MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)};
    // One bit per pixel holds two colours, so the mono picture is black and white; more colours
    // could not come back exactly.
    const Picture picture = Pattern(7, 5, c.bits == 1 ? twoColours : SixColours());
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    Paint(bitmap, picture);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bmp");
    bitmap.SaveToFile(path.toStdString());

    const QByteArray file = ReadFile(path);
    // Bytes between the headers and the rows: 256 * 4 = 1024 for pf8bit, 3 * 4 = 12 for the
    // formats with masks.
    const int extra = c.tableEntries * 4 + int(c.masks.size()) * 4;
    // Rows are rounded up to whole 32-bit units: 7 pixels of 24 bits are 168 bits, which takes 6
    // units or 24 bytes; 7 pixels of 1 bit still take 4 bytes.
    const int rowBytes = ((7 * c.bits + 31) / 32) * 4;
    // An ASSERT, because the checks below read at fixed offsets and need a file of this length.
    // For 24 bits it is 54 + 24 * 5 = 174 bytes.
    ASSERT_EQ(file.size(), 14 + 40 + extra + rowBytes * 5);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(file, 2), std::uint32_t(file.size()));
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), std::uint32_t(14 + 40 + extra));
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(I32(file, 18), 7);
    EXPECT_EQ(I32(file, 22), 5);  // positive: bottom row first
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), std::uint32_t(c.bits));
    EXPECT_EQ(U32(file, 30), c.compression);
    for (std::size_t i = 0; i < c.masks.size(); ++i)
        EXPECT_EQ(U32(file, 54 + 4 * int(i)), c.masks[i]);
    // The first row in the file is the bottom row: for 24 bits its first
    // pixel is the bottom-left colour in B, G, R order.
    if (c.bits == 24) {
        const int at = int(U32(file, 10));
        const Rgb bottomLeft = picture.At(0, 4);
        EXPECT_EQ(std::uint8_t(file[at]), B(bottomLeft));
        EXPECT_EQ(std::uint8_t(file[at + 1]), G(bottomLeft));
        EXPECT_EQ(std::uint8_t(file[at + 2]), R(bottomLeft));
        // Seven pixels fill 21 bytes of the 24-byte row; the remaining three must be zero.
        for (int pad = 21; pad < rowBytes; ++pad) EXPECT_EQ(file[at + pad], '\0');
    }

    // Read back by the class library and by ImageMagick.
    TBitmap again;
    again.LoadFromFile(path.toStdString());
    // A mistake that saving and loading share would cancel out in the library's own reading, but
    // not in ImageMagick's.
    const Picture theirs = DecodeWithImageMagick(path, 7, 5);
    ASSERT_EQ(theirs.pixels.size(), picture.pixels.size());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            ASSERT_EQ(again.Canvas()->Pixels(x, y), AsTColor(picture.At(x, y))) << x << ", " << y;
            ASSERT_EQ(theirs.At(x, y), picture.At(x, y)) << x << ", " << y;
        }
}

// Fifteen bits are stored as 16 per pixel, so only the masks tell pf15bit and pf16bit apart in the
// file. Compression 3 announces those masks.
INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapSave,
    ::testing::Values(SaveCase{"mono", pf1bit, 1, 0, 2, {}}, SaveCase{"four", pf4bit, 4, 0, 16, {}},
                      SaveCase{"eight", pf8bit, 8, 0, 256, {}},
                      SaveCase{"fifteen", pf15bit, 16, 3, 0, {0x7C00, 0x03E0, 0x001F}},
                      SaveCase{"sixteen", pf16bit, 16, 3, 0, {0xF800, 0x07E0, 0x001F}},
                      SaveCase{"twentyfour", pf24bit, 24, 0, 0, {}},
                      SaveCase{"thirtytwo", pf32bit, 32, 0, 0, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BitmapSaveDefault, UsesTheDisplaysDepth) {
    const int display = DisplayBitsPerPixel();
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    QTemporaryDir dir;
    bitmap.SaveToFile(dir.filePath("default.bmp").toStdString());
    const QByteArray file = ReadFile(dir.filePath("default.bmp"));
    // No format was set, so the depth follows the display: 24 or more bits give 32 rather than 24,
    // 15 to 23 give 16, and fewer give 8.
    const std::uint32_t expected = display >= 24 ? 32 : display >= 15 ? 16 : 8;
    EXPECT_EQ(U16(file, 28), expected) << "display bits " << display;
}

TEST(BitmapSaveReplace, SavingTwiceLeavesTheSecondImage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("twice");  // no extension: used as given
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->FillRect({0, 0, 4, 4}, 0x0000FF);
    bitmap.SaveToFile(path.toStdString());
    bitmap.SetSize(6, 3);
    bitmap.Canvas()->FillRect({0, 0, 6, 3}, 0xFF0000);
    bitmap.SaveToFile(path.toStdString());

    // The listing shows both that no extension was added to the name and that the second save made
    // no second file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"twice"});
    TBitmap again;
    again.LoadFromFile(path.toStdString());
    EXPECT_EQ(again.Width(), 6);
    EXPECT_EQ(again.Height(), 3);
    // Column 5 exists only in the second image, as the first was 4 wide.
    EXPECT_EQ(again.Canvas()->Pixels(5, 2), 0xFF0000);
}

// Holds the process's file-size limit at `bytes` while it lives: writes past
// it fail (EFBIG) as they would on a full disk, also for root.
class FileSizeLimit {
public:
    // SIGXFSZ ends the process by default, so it is ignored before the limit drops; a write past
    // the limit then returns an error the save can report. Only the soft limit is lowered, so the
    // old value can be restored without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit goes up before the old handler returns, so no write can
    // meet the low limit with the signal active.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(BitmapSaveFailure, AWriteFailingHalfWayKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.bmp");
    TBitmap small;
    small.SetSize(4, 4);
    // At 4 by 4 this file is far below the limit set later, and it is saved before that limit
    // applies.
    small.SaveToFile(path.toStdString());
    const QByteArray before = ReadFile(path);

    TBitmap large;
    large.SetPixelFormat(pf32bit);
    large.SetSize(200, 200);  // 160 KB, well past the limit
    {
        // The inner block ends the limit right after the save, because it holds for every file the
        // process writes.
        FileSizeLimit limit(16 * 1024);
        EXPECT_THROW(large.SaveToFile(path.toStdString()), EFCreateError);
    }
    EXPECT_EQ(ReadFile(path), before);
    // Hidden files are listed too, so a partial file under a dotted name would also be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
}

TEST(BitmapSaveFailure, NamesThatCannotBeWrittenRaiseAndLeaveNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    const std::vector<QString> names{dir.filePath("missing/x.bmp"), dir.filePath("folder"),
                                     QString()};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        try {
            bitmap.SaveToFile(name.toStdString());
            // Records the failure without leaving the loop, so the remaining names are still
            // tried.
            ADD_FAILURE() << "no error raised";
        } catch (const EFCreateError& error) {
            EXPECT_NE(error.Message().find("Cannot create file"), std::string::npos);
        }
    }
    // The folder whose name was given as a file must still be a folder, with nothing put inside
    // it.
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"folder"});
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
}

TEST(BitmapSaveFailure, AReadOnlyFileIsNotReplaced) {
    // Saved by an ordinary user (root may write any file) in a folder anyone
    // may write: renaming over the file would work, so only the file's own
    // permission stops it.
    QTemporaryDir dir;
    // QTemporaryDir opens its folder to the owner alone; without this the other user could not
    // even reach the file, and the refusal would prove nothing about the file's own permission.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("readonly.bmp");
    ASSERT_TRUE(WriteFile(path, "old"));
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 2);
    // The outcome comes back as a number, so the message is examined inside the lambda and sorted
    // into 1 or 2 there.
    const int status = RunAsUnprivilegedChild([&] {
        try {
            bitmap.SaveToFile(path.toStdString());
            return 0;
        } catch (const EFCreateError& error) {
            return error.Message().find("Permission denied") != std::string::npos ? 1 : 2;
        }
    });
    EXPECT_EQ(status, 1) << "0: saved; 1: refused for want of permission; 2: refused otherwise";
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readonly.bmp"});
}

}  // namespace
