// TBitmap::LoadFromFile: every depth and row order the reader takes, read
// back pixel by pixel through the canvas, and the files it must refuse.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "classlib/Exceptions.h"

using namespace cls;

using namespace bmptest;

namespace {

// Most tests build BMP bytes with the bmptest helpers, put them in a temporary folder, load them
// with LoadFromFile and compare the canvas with a Picture. For files laid out here the expected
// Picture is the one they were made from; for converted files it is ImageMagick's own decoding.
// The refusal test damages good files instead and checks that the bitmap stays as it was. The last
// two tests edit the run-length stream or the colour table to reach pixels that have no colour of
// their own in the file.
struct LoadCase {
    const char* name;
    Layout layout;
    TPixelFormat format;  // what PixelFormat reads after loading
    int width = 7;        // odd: every depth has row padding
    int height = 5;
};

// The sizes are compared first, so the loops stay inside both pictures. A failed ASSERT leaves
// only this helper, at the first wrong pixel; the calling test goes on.
void ExpectPixels(TBitmap& bitmap, const Picture& expected) {
    ASSERT_EQ(bitmap.Width(), expected.width);
    ASSERT_EQ(bitmap.Height(), expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), AsTColor(expected.At(x, y)))
                << "at " << x << ", " << y;
}

class BitmapLoad : public ::testing::TestWithParam<LoadCase> {
protected:
    // Made anew for each test and removed with it, so every case can use the same file name.
    QTemporaryDir dir;
    QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(BitmapLoad, ReadsEveryPixelOfTheFile) {
    const LoadCase& c = GetParam();
    // One bit per pixel can tell only two colours apart, so the mono layouts get a picture with
    // just these; the others use SixColours().
    const std::vector<Rgb> twoColours{MakeRgb(0, 0, 128), MakeRgb(255, 255, 0)};
    const Picture picture =
        Pattern(c.width, c.height, c.layout.bits == 1 ? twoColours : SixColours());
    const QString path = Path("in.bmp");
    ASSERT_TRUE(WriteFile(path, WriteBmp(picture, c.layout)));

    TBitmap bitmap;
    bitmap.LoadFromFile(path.toStdString());
    // The bitmap was given no format before loading, so the value has to come from the file.
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    ExpectPixels(bitmap, picture);
}

// Both 16-bit layouts, 5-5-5 and 5-6-5, must read as pf16bit. The case rle8Wide replaces the
// default size with 300 by 3, because a run counts at most 255 pixels and such a row can never be
// a single run. No top-down case is run-length coded, as the format allows that only for bottom-up
// rows.
INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapLoad,
    ::testing::Values(LoadCase{"mono", {1}, pf1bit}, LoadCase{"four", {4}, pf4bit},
                      LoadCase{"eight", {8}, pf8bit},
                      LoadCase{"sixteen555", {16, false, Compression::None, true}, pf16bit},
                      LoadCase{"sixteen565", {16, false, Compression::BitFields}, pf16bit},
                      LoadCase{"twentyfour", {24}, pf24bit}, LoadCase{"thirtytwo", {32}, pf32bit},
                      LoadCase{"thirtytwoMasks", {32, false, Compression::BitFields}, pf32bit},
                      LoadCase{"rle8", {8, false, Compression::Rle}, pf8bit},
                      LoadCase{"rle4", {4, false, Compression::Rle}, pf4bit},
                      LoadCase{"rle8Wide", {8, false, Compression::Rle}, pf8bit, 300, 3},
                      LoadCase{"monoTopDown", {1, true}, pf1bit},
                      LoadCase{"eightTopDown", {8, true}, pf8bit},
                      LoadCase{"sixteenTopDown", {16, true, Compression::BitFields}, pf16bit},
                      LoadCase{"twentyfourTopDown", {24, true}, pf24bit},
                      LoadCase{"thirtytwoTopDown", {32, true}, pf32bit}),
    [](const auto& test) { return std::string(test.param.name); });

// Files ImageMagick writes, read by the bitmap and by ImageMagick itself.
struct ForeignCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::vector<const char*> options;  // between the source and the output
    const char* output;                // with its format prefix
    // This and the next two fields are what the converted file must contain. They are checked
    // before loading, so a converter that picks another layout fails the test instead of quietly
    // testing something else.
    int bits;
    std::uint32_t headerSize;
    std::uint32_t compression;
};

class BitmapLoadForeign : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(BitmapLoadForeign, AgreesWithImageMagick) {
    const ForeignCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bmp");
    ASSERT_TRUE(WriteFile(source, WriteBmp(Pattern(9, 6), {24})));
    QStringList arguments{source};
    for (const char* option : c.options) arguments << QString::fromLatin1(option);
    const QString target = dir.filePath("out.bmp");
    arguments << QString::fromLatin1(c.output) + target;
    ASSERT_TRUE(Convert(arguments)) << arguments.join(' ').toStdString();
    const QByteArray bytes = ReadFile(target);
    ASSERT_GE(bytes.size(), 30);
    ASSERT_EQ(U32(bytes, 14), c.headerSize);
    // The 12-byte core header keeps its width and height in 2 bytes each, so offsets 28 and 30
    // hold the depth and the compression only from 40 bytes up. For coreHeader the two values are
    // not compared.
    if (c.headerSize >= 40) {
        ASSERT_EQ(U16(bytes, 28), std::uint32_t(c.bits));
        ASSERT_EQ(U32(bytes, 30), c.compression);
    }

    TBitmap bitmap;
    bitmap.LoadFromFile(target.toStdString());
    // The source pattern is no use as the expected picture here, since options such as -monochrome
    // change the colours.
    const Picture theirs = DecodeWithImageMagick(target, 9, 6);
    // 9 by 6 pixels; a failed or short decoding stops here, before ExpectPixels indexes into it.
    ASSERT_EQ(theirs.pixels.size(), 54u);
    ExpectPixels(bitmap, theirs);
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, BitmapLoadForeign,
    ::testing::Values(ForeignCase{"mono", {"-monochrome"}, "BMP3:", 1, 40, 0},
                      ForeignCase{"palette4", {"-type", "Palette"}, "BMP3:", 4, 40, 0},
                      ForeignCase{
                          "rle8", {"-type", "Palette", "-compress", "RLE"}, "BMP3:", 8, 40, 1},
                      ForeignCase{"trueColour", {"-type", "TrueColor"}, "BMP3:", 24, 40, 0},
                      ForeignCase{"withAlpha", {"-type", "TrueColorAlpha"}, "BMP:", 32, 124, 3},
                      ForeignCase{"coreHeader", {"-type", "TrueColor"}, "BMP2:", 24, 12, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Byte surgery on a valid 24-bit file.
QByteArray With32(QByteArray bytes, int at, std::uint32_t value) {
    // Writes the value low byte first, as BMP fields are stored: -7 becomes F9 FF FF FF. The bytes
    // come in by value, so the caller's array stays intact and calls can be nested to change two
    // fields.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(BitmapLoadRefuses, FilesThatAreNoWholeImage) {
    QTemporaryDir dir;
    const QByteArray good = WriteBmp(Pattern(7, 5), {24});
    const QByteArray rle = WriteBmp(Pattern(7, 5), {8, false, Compression::Rle});
    // A sound picture of another format under a .bmp name: the content has to decide, not the
    // extension.
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(dir.filePath("png.bmp"), "PNG"));

    // Offsets 18 and 22 are the width and height, 28 the low byte of the depth. The text is 168
    // bytes, longer than the 54 bytes of headers, so its length alone does not give it away. The
    // huge size would need about 30 GB of rows. The overflowing one gives rows of some 6.4 billion
    // bytes, past 32 bits, and a total of about 1.4e19, past a signed 64-bit integer.
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"empty", QByteArray()},
        {"text", QByteArray("This is a plain text file, not a picture.\n").repeated(4)},
        {"truncated rows", good.left(good.size() - 10)},
        {"header only", good.left(14 + 40)},
        {"truncated run-length data", rle.left(rle.size() - 12)},
        {"zero width", With32(good, 18, 0)},
        {"zero height", With32(good, 22, 0)},
        {"negative width", With32(good, 18, std::uint32_t(-7))},
        {"huge", With32(With32(good, 18, 100000), 22, 100000)},
        {"overflowing", With32(With32(good, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
        {"bad depth",
         [&] {
             QByteArray b = good;
             b[28] = 7;
             return b;
         }()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath("bad.bmp");
        ASSERT_TRUE(WriteFile(path, bytes));
        TBitmap bitmap;
        // A size of its own, different from the 7 by 5 of the files, shows whether a failed load
        // touched the bitmap.
        bitmap.SetSize(2, 3);
        EXPECT_THROW(bitmap.LoadFromFile(path.toStdString()), EReadError);
        EXPECT_EQ(bitmap.Width(), 2);  // unchanged
        EXPECT_EQ(bitmap.Height(), 3);
    }
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(dir.filePath("png.bmp").toStdString()), EReadError);
    EXPECT_THROW(bitmap.LoadFromFile(dir.filePath("missing.bmp").toStdString()), EReadError);
    EXPECT_TRUE(bitmap.Empty());
    // EXPECT_THROW does not hand over the exception, so the load is repeated to read its message.
    // That it throws at all was checked above.
    try {
        bitmap.LoadFromFile(dir.filePath("missing.bmp").toStdString());
    } catch (const EReadError& error) {
        EXPECT_NE(error.Message().find("missing.bmp"), std::string::npos) << error.Message();
    }
}

TEST(BitmapLoad, PixelsARunLengthStreamSkipsAreTheFirstColour) {
    // The bottom row drawn with a run longer than the row (the rest is
    // dropped), a move to (3, 1), three pixels, then the end of the bitmap:
    // everything not drawn is colour 0 of the table.
    const Picture picture = Pattern(7, 3);
    QByteArray bytes = WriteBmp(picture, {8, false, Compression::Rle});
    // The field at 10 says where the pixel data starts; the headers and the colour table before it
    // are kept and only the stream is replaced.
    const std::int32_t offset = I32(bytes, 10);
    QByteArray file = bytes.left(offset);
    // Byte pairs: 09 03 is nine pixels of colour 3, 00 00 ends the row, 00 02 followed by 03 00
    // moves 3 right and 0 up, 03 02 is three pixels of colour 2, and 00 01 ends the bitmap.
    file.append(
        QByteArray::fromHex("0903"
                            "0000"
                            "0002"
                            "0300"
                            "0302"
                            "0001"));
    // The file size at 2 and the image size at 34 have to follow the new 12-byte stream, or the
    // headers would still describe the old one.
    file = With32(file, 2, std::uint32_t(file.size()));
    file = With32(file, 34, std::uint32_t(file.size() - offset));
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath("gaps.bmp"), file));

    TBitmap bitmap;
    bitmap.LoadFromFile(dir.filePath("gaps.bmp").toStdString());
    const std::vector<Rgb> table = detail::TableOf(picture);
    const auto colour = [&](int index) { return AsTColor(table[std::size_t(index)]); };
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(bitmap.Canvas()->Pixels(x, 2), colour(3)) << x;  // bottom row
        // Row 1 counted from the bottom is also y = 1 from the top, as the picture is 3 high. The
        // move skips x 0 to 2, the run covers 3 to 5, and 6 is never drawn.
        EXPECT_EQ(bitmap.Canvas()->Pixels(x, 1), colour(x >= 3 && x < 6 ? 2 : 0)) << x;
        EXPECT_EQ(bitmap.Canvas()->Pixels(x, 0), colour(0)) << x;
    }
}

// Every indexed depth: an index past a short colour table reads as black.
TEST(BitmapLoad, IndicesPastAShortColourTableAreBlack) {
    struct ShortTable {
        int bits;
        // How many colours the file's table keeps; the pixels may still hold indices beyond them.
        int entries;
        std::vector<Rgb> colours;
    };
    const ShortTable cases[] = {
        {1, 1, {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50)}},
        {4, 3, SixColours()},
        {8, 2, SixColours()},
    };
    QTemporaryDir dir;
    for (const ShortTable& c : cases) {
        SCOPED_TRACE(c.bits);
        const Picture picture = Pattern(7, 5, c.colours);
        const std::vector<Rgb> table = detail::TableOf(picture);
        const QString path = dir.filePath(QString("short%1.bmp").arg(c.bits));
        ASSERT_TRUE(
            WriteFile(path, WithShortColourTable(WriteBmp(picture, {c.bits}), c.bits, c.entries)));
        TBitmap bitmap;
        bitmap.LoadFromFile(path.toStdString());
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Rgb colour = picture.At(x, y);
                // With 3 entries left, index 2 still gives its own colour while index 3 gives 0,
                // which is black.
                const TColor expected =
                    detail::IndexOf(table, colour) < c.entries ? AsTColor(colour) : 0;
                ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), expected) << "at " << x << ", " << y;
            }
    }
}

}  // namespace
