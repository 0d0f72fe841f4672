// TCanvas on bitmaps: the pixel-colour query, fills and rectangle copies
// (plain, stretched, partly outside the source, onto indexed bitmaps).
#include <gtest/gtest.h>

#include "classlib/Bitmaps.h"

using namespace cls;

namespace {

// A 4 x 2 bitmap: top row red, green, blue, white; bottom row black, yellow, aqua, fuchsia.
void Fill(TBitmap& bitmap) {
    // Values are laid out 0x00BBGGRR, so 0x0000FF is red and 0xFFFF00 is aqua. All eight differ,
    // so a pixel that lands in the wrong place shows up as a wrong colour.
    const TColor colours[2][4] = {{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF},
                                  {0x000000, 0x00FFFF, 0xFFFF00, 0xFF00FF}};
    bitmap.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) bitmap.Canvas()->SetPixels(x, y, colours[y][x]);
}

TEST(Canvas, PixelsReadsBackWhatWasSetAndMinusOneOutside) {
    TBitmap bitmap;
    Fill(bitmap);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), 0x0000FF);
    EXPECT_EQ(bitmap.Canvas()->Pixels(3, 1), 0xFF00FF);
    // Column 4 is one past the last of a 4-pixel row. A 0x00BBGGRR colour is never negative, so -1
    // cannot be mistaken for one.
    EXPECT_EQ(bitmap.Canvas()->Pixels(4, 0), -1);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, -1), -1);
    TBitmap fresh;
    fresh.SetSize(2, 2);
    EXPECT_EQ(fresh.Canvas()->Pixels(1, 1), 0xFFFFFF);  // new bitmaps are white
}

TEST(Canvas, SetSizeKeepsThePixelsThatFit) {
    TBitmap bitmap;
    Fill(bitmap);
    // Growing from 4 to 6 columns keeps columns 0 to 3 and adds 4 and 5, which must come up white.
    bitmap.SetWidth(6);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 0), 0xFF0000);
    EXPECT_EQ(bitmap.Canvas()->Pixels(5, 1), 0xFFFFFF);
    // Changing the format converts the picture instead of clearing it: yellow at (1, 1) must
    // survive.
    bitmap.SetPixelFormat(pf8bit);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), 0x00FFFF);
}

TEST(Canvas, CopyRectCopiesPlainAndStretches) {
    TBitmap source;
    Fill(source);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(8, 4);
    // Rectangles are left, top, right, bottom with the last two exclusive, so {0, 0, 4, 2} covers
    // 4 x 2 pixels and leaves (5, 3) alone.
    target.Canvas()->CopyRect({0, 0, 4, 2}, source.Canvas(), {0, 0, 4, 2});
    EXPECT_EQ(target.Canvas()->Pixels(1, 0), 0x00FF00);
    EXPECT_EQ(target.Canvas()->Pixels(2, 1), 0xFFFF00);
    EXPECT_EQ(target.Canvas()->Pixels(5, 3), 0xFFFFFF);  // untouched

    // Each source pixel becomes a 2 x 2 block: target (5, 3) reads source (2, 1), aqua.
    target.Canvas()->CopyRect({0, 0, 8, 4}, source.Canvas(), {0, 0, 4, 2});  // twice the size
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(target.Canvas()->Pixels(x, y), source.Canvas()->Pixels(x / 2, y / 2))
                << x << ", " << y;
}

TEST(Canvas, CopyRectReadsBlackOutsideTheSource) {
    TBitmap source;
    Fill(source);
    TBitmap target;
    target.SetSize(4, 2);
    // Target column x reads source column x + 2, so columns 2 and 3 ask for 4 and 5, past the
    // edge. The target starts white, so black there proves that those pixels were written.
    target.Canvas()->CopyRect({0, 0, 4, 2}, source.Canvas(), {2, 0, 6, 2});
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), 0xFF0000);
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), 0xFF00FF);
    EXPECT_EQ(target.Canvas()->Pixels(2, 0), 0x000000);
    EXPECT_EQ(target.Canvas()->Pixels(3, 1), 0x000000);
}

TEST(Canvas, CopyRectOntoAnIndexedBitmapTakesTheNearestColours) {
    TBitmap source;
    Fill(source);
    TBitmap target;
    target.SetPixelFormat(pf8bit);
    target.SetSize(4, 2);
    target.Canvas()->CopyRect({0, 0, 4, 2}, source.Canvas(), {0, 0, 4, 2});
    // Exact equality holds only if the target's colour table contains all eight source colours.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.Canvas()->Pixels(x, y), source.Canvas()->Pixels(x, y))
                << x << ", " << y;
}

TEST(Canvas, EmptyOrMirroredRectanglesCopyNothing) {
    TBitmap source;
    Fill(source);
    TBitmap target;
    target.SetSize(4, 2);
    target.Canvas()->CopyRect({0, 0, 0, 2}, source.Canvas(), {0, 0, 4, 2});
    // The source's left edge, 4, lies right of its right edge, 0; this must not copy a flipped
    // picture.
    target.Canvas()->CopyRect({0, 0, 4, 2}, source.Canvas(), {4, 0, 0, 2});
    target.Canvas()->CopyRect({0, 0, 4, 2}, nullptr, {0, 0, 4, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Canvas()->Pixels(x, y), 0xFFFFFF);
}

}  // namespace
