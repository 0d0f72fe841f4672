// LoadBMPTexture: the texture layout (bottom row first, packed rows, RGB or
// RGBA with opaque alpha), equal byte for byte to asking the bitmap's canvas
// for each pixel, and null for every file that is no whole image.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "../classlib/bitmap_test_files.h"
#include "classlib/Bitmaps.h"
#include "panel_test_util.h"

using namespace bmptest;

namespace {

struct TextureDeleter {
    void operator()(BMPTexture* t) const { DestroyBMPTexture(t); }
};
using Texture = std::unique_ptr<BMPTexture, TextureDeleter>;

class BmpTexture : public ::testing::Test {
protected:
    BmpTexture() : panel(&owner) {}
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    Texture Load(const QString& path, bool alpha) {
        return Texture(panel.LoadBMPTexture(path.toStdString(), alpha));
    }

    QTemporaryDir dir;
    QWidget owner;
    TRenderPort panel;  // never shown: the loader needs no window or context
};

std::vector<unsigned char> Bytes(const BMPTexture& t) {
    return {t.Data, t.Data + std::size_t(t.Width) * t.Height * t.Components};
}

// What the per-pixel colour query gives, laid out as the texture: the
// behaviour the row-wise loader must reproduce exactly.
std::vector<unsigned char> ByPixelQuery(const QString& path, bool alpha) {
    TBitmap bitmap;
    bitmap.LoadFromFile(path.toStdString());
    std::vector<unsigned char> data;
    for (int i = 0; i < bitmap.Height(); ++i)
        for (int j = 0; j < bitmap.Width(); ++j) {
            const TColor c = bitmap.Canvas()->Pixels(j, bitmap.Height() - 1 - i);
            data.push_back(static_cast<unsigned char>(c & 0xFF));
            data.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
            data.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
            if (alpha) data.push_back(255);
        }
    return data;
}

TEST_F(BmpTexture, TheTwoByTwoImageBottomRowFirst) {
    const Picture picture{2, 2, {MakeRgb(255, 0, 0), MakeRgb(0, 255, 0), MakeRgb(0, 0, 255), MakeRgb(255, 255, 255)}};
    const QString path = Write("two.bmp", WriteBmp(picture, {24}));

    const Texture rgb = Load(path, false);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->Components, 3);
    EXPECT_EQ(rgb->Width, 2);
    EXPECT_EQ(rgb->Height, 2);
    EXPECT_EQ(rgb->Format, 0x1907);  // GL_RGB
    EXPECT_EQ(rgb->Type, 0x1401);    // GL_UNSIGNED_BYTE
    EXPECT_EQ(Bytes(*rgb), (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));

    const Texture rgba = Load(path, true);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->Components, 4);
    EXPECT_EQ(rgba->Format, 0x1908);  // GL_RGBA
    EXPECT_EQ(Bytes(*rgba), (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255,
                                                        0, 255, 0, 255}));
}

TEST_F(BmpTexture, RowsArePackedWithoutPadding) {
    const Picture picture = Pattern(3, 4);
    const Texture t = Load(Write("three.bmp", WriteBmp(picture, {24})), false);
    ASSERT_TRUE(t);
    for (int i = 0; i < 4; ++i)  // row i starts at byte 9 i and is picture row 3 - i
        for (int j = 0; j < 3; ++j) {
            const Rgb c = picture.At(j, 3 - i);
            const unsigned char* p = t->Data + 9 * i + 3 * j;
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{R(c), G(c), B(c)})) << i << ", " << j;
        }
}

TEST_F(BmpTexture, APaletteFileGivesItsColoursWhateverItsDepth) {
    const Picture picture = Pattern(7, 5);
    const Texture eight = Load(Write("eight.bmp", WriteBmp(picture, {8})), false);
    const Texture full = Load(Write("full.bmp", WriteBmp(picture, {24})), false);
    ASSERT_TRUE(eight);
    ASSERT_TRUE(full);
    EXPECT_EQ(Bytes(*eight), Bytes(*full));
}

// Every depth, row order and compression gives what the per-pixel query gives.
TEST_F(BmpTexture, EqualsThePerPixelQueryForEveryKindOfFile) {
    const Picture picture = Pattern(13, 6);
    // tableEntries: the colour table is cut to so many entries, and pixels
    // index past it.
    struct Kind {
        const char* name;
        Layout layout;
        int tableEntries = 0;
    };
    const std::vector<Kind> kinds{
        {"1", {1}}, {"4", {4}}, {"8", {8}}, {"16", {16, false, Compression::None, true}},
        {"16m", {16, false, Compression::BitFields}}, {"24", {24}}, {"32", {32}},
        {"rle4", {4, false, Compression::Rle}}, {"rle8", {8, false, Compression::Rle}},
        {"8td", {8, true}}, {"24td", {24, true}}, {"32td", {32, true}},
        {"1short", {1}, 1}, {"4short", {4}, 3}, {"8short", {8}, 3}};
    for (const auto& [name, layout, tableEntries] : kinds) {
        const Picture used = layout.bits == 1 ? Pattern(13, 6, {MakeRgb(0, 0, 0), MakeRgb(0, 128, 255)}) : picture;
        QByteArray file = WriteBmp(used, layout);
        if (tableEntries > 0) file = WithShortColourTable(file, layout.bits, tableEntries);
        const QString path = Write(name, file);
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(name) + (alpha ? " RGBA" : " RGB"));
            const Texture t = Load(path, alpha);
            ASSERT_TRUE(t);
            EXPECT_EQ(Bytes(*t), ByPixelQuery(path, alpha));
        }
    }
    // A 32-bit file with an alpha channel: the texture's alpha is still 255.
    const QString source = Write("source.bmp", WriteBmp(picture, {24}));
    const QString withAlpha = dir.filePath("alpha.bmp");
    ASSERT_TRUE(Convert({source, "-alpha", "set", "-channel", "A", "-evaluate", "set", "20%", "+channel",
                         "BMP:" + withAlpha}));
    for (bool alpha : {false, true}) {
        const Texture t = Load(withAlpha, alpha);
        ASSERT_TRUE(t);
        EXPECT_EQ(Bytes(*t), ByPixelQuery(withAlpha, alpha));
        EXPECT_EQ(Bytes(*t), Bytes(*Load(source, alpha)));  // the colours, not premultiplied
    }
}

TEST_F(BmpTexture, NullForEveryFileThatIsNoWholeImage) {
    const QByteArray good = WriteBmp(Pattern(7, 5), {24});
    const auto with32 = [](QByteArray b, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(dir.filePath("renamed.bmp"), "PNG"));
    Write("text.bmp", "Plain text, not a picture.\n");
    Write("truncated.bmp", good.left(good.size() - 7));
    Write("truncatedRle.bmp", WriteBmp(Pattern(7, 5), {8, false, Compression::Rle}).chopped(9));
    Write("zero.bmp", with32(good, 18, 0));
    Write("huge.bmp", with32(with32(good, 18, 30000), 22, 30000));
    Write("overflow.bmp", with32(with32(good, 18, 0x7FFFFFFF), 22, 0x80000001));  // top-down, giant

    const std::size_t handles = platform::LiveHandleCount();
    for (const char* name : {"missing.bmp", "text.bmp", "renamed.bmp", "truncated.bmp", "truncatedRle.bmp",
                             "zero.bmp", "huge.bmp", "overflow.bmp"}) {
        SCOPED_TRACE(name);
        for (bool alpha : {false, true}) EXPECT_EQ(panel.LoadBMPTexture(dir.filePath(name).toStdString(), alpha), nullptr);
    }
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    DestroyBMPTexture(nullptr);  // allowed
}

TEST_F(BmpTexture, ARelativeNameResolvesAgainstTheWorkingDirectory) {
    Write("earth.bmp", WriteBmp(Pattern(4, 2), {24}));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const Texture t(panel.LoadBMPTexture("earth.bmp", true));
    QDir::setCurrent(previous);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width, 4);
    EXPECT_EQ(t->Height, 2);
}

}  // namespace
