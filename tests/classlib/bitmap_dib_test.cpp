// GetDIBSizes and GetDIB: the information block and the pixel rows of a
// bitmap, and the palette an indexed bitmap hands out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classlib/Bitmaps.h"
#include "platform/platform.h"

using namespace cls;
using namespace winapi;

namespace {

// Each test gives a TBitmap a size, and the ones with pixels ask GetDIBSizes for two byte counts,
// allocate buffers of exactly those sizes and let GetDIB fill them. That order matters because
// GetDIB is handed bare pointers without lengths. The expected bytes are worked out by hand, so
// header size, colour table, row padding and row order are each pinned down.
TEST(BitmapDib, ThirtyTwoBitsHasNoTableAndRowsBottomFirst) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(3, 2);
    bitmap.Canvas()->FillRect({0, 0, 3, 1}, 0x0000FF);  // top row red
    bitmap.Canvas()->FillRect({0, 1, 3, 2}, 0xFF0000);  // bottom row blue
    unsigned int infoSize = 0;
    unsigned int imageSize = 0;
    GetDIBSizes(bitmap.Handle(), infoSize, imageSize);
    EXPECT_EQ(infoSize, 40u);
    // Three pixels of 4 bytes make 12 bytes a row, already a multiple of 4, so two rows take 24
    // without padding.
    EXPECT_EQ(imageSize, 24u);

    std::vector<unsigned char> info(infoSize);
    std::vector<unsigned char> bits(imageSize);
    ASSERT_TRUE(GetDIB(bitmap.Handle(), bitmap.Palette(), info.data(), bits.data()));
    BITMAPINFOHEADER header;
    std::memcpy(&header, info.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 24u);
    // FillRect takes colours with red in the low byte, while the rows hold B, G, R, 0: 0x0000FF
    // comes out as 0, 0, 255, 0.
    const std::vector<unsigned char> expected{
        255, 0, 0,   0, 255, 0, 0,   0, 255, 0, 0,   0,   // blue
        0,   0, 255, 0, 0,   0, 255, 0, 0,   0, 255, 0};  // red
    EXPECT_EQ(bits, expected);
    EXPECT_EQ(bitmap.Palette(), nullptr);
}

TEST(BitmapDib, SixteenBitsCarriesItsMasks) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf16bit);
    bitmap.SetSize(3, 1);
    bitmap.Canvas()->FillRect({0, 0, 3, 1}, 0x00FF00);
    unsigned int infoSize = 0;
    unsigned int imageSize = 0;
    GetDIBSizes(bitmap.Handle(), infoSize, imageSize);
    // The 40-byte header is followed by three 4-byte masks.
    EXPECT_EQ(infoSize, 52u);
    EXPECT_EQ(imageSize, 8u);  // 6 bytes padded to 8
    std::vector<unsigned char> info(infoSize);
    std::vector<unsigned char> bits(imageSize);
    ASSERT_TRUE(GetDIB(bitmap.Handle(), nullptr, info.data(), bits.data()));
    std::uint32_t masks[3];
    std::memcpy(masks, info.data() + 40, sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
    // Pure green under the mask 0x07E0 is the word 0x07E0, stored low byte first; the last two
    // bytes are the row padding.
    EXPECT_EQ(bits, (std::vector<unsigned char>{0xE0, 0x07, 0xE0, 0x07, 0xE0, 0x07, 0, 0}));
}

TEST(BitmapDib, EightBitsCarriesItsColourTableAndPalette) {
    const std::size_t handles = platform::LiveHandleCount();
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf8bit);
        bitmap.SetSize(5, 1);
        bitmap.Canvas()->FillRect({0, 0, 5, 1}, 0x0000FF);
        unsigned int infoSize = 0;
        unsigned int imageSize = 0;
        GetDIBSizes(bitmap.Handle(), infoSize, imageSize);
        EXPECT_EQ(infoSize, 40u + 256u * 4u);
        EXPECT_EQ(imageSize, 8u);
        std::vector<unsigned char> info(infoSize);
        std::vector<unsigned char> bits(imageSize);
        ASSERT_TRUE(GetDIB(bitmap.Handle(), bitmap.Palette(), info.data(), bits.data()));
        // Which slot holds red is left open: the index is taken from the first pixel and looked up
        // in the table.
        const unsigned index = bits[0];
        const unsigned char* entry = info.data() + 40 + 4 * index;  // B, G, R, 0
        EXPECT_EQ(entry[0], 0);
        EXPECT_EQ(entry[1], 0);
        EXPECT_EQ(entry[2], 255);
        for (int x = 1; x < 5; ++x) EXPECT_EQ(bits[std::size_t(x)], index);
        EXPECT_NE(bitmap.Palette(), nullptr);
        // Handle() and Palette() have each been called twice by now, yet only one more handle is
        // live than before the bitmap existed.
        EXPECT_EQ(platform::LiveHandleCount(), handles + 1);
    }
    EXPECT_EQ(platform::LiveHandleCount(), handles);  // the palette goes with the bitmap
}

TEST(BitmapDib, AnEmptyBitmapHasNoHandle) {
    TBitmap bitmap;
    bitmap.SetWidth(10);  // still 0 high
    EXPECT_EQ(bitmap.Handle(), nullptr);
    // Starting at 1 shows that GetDIBSizes writes the zeros itself when there is no bitmap.
    unsigned int infoSize = 1;
    unsigned int imageSize = 1;
    GetDIBSizes(bitmap.Handle(), infoSize, imageSize);
    EXPECT_EQ(infoSize, 0u);
    EXPECT_EQ(imageSize, 0u);
    unsigned char block[64];
    EXPECT_FALSE(GetDIB(bitmap.Handle(), nullptr, block, block));
    bitmap.SetHeight(2);
    EXPECT_EQ(bitmap.Width(), 10);
    EXPECT_NE(bitmap.Handle(), nullptr);
}

}  // namespace
