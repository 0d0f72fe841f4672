// Logical palettes: records, selection, realisation on the screen's visual,
// the stock default palette, deletion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::TestWindow;

// A palette record of `count` grey levels, built as the panel builds one.
std::vector<unsigned char> Record(WORD version, WORD count) {
    // The header takes 4 bytes and each entry 4, and LOGPALETTE itself declares one entry, which
    // makes it 8 bytes. Adding the 8 to the entries keeps the cast below inside the buffer even
    // for a count of 0; for 16 entries it gives 72 bytes, of which 68 are used.
    std::vector<unsigned char> bytes(8 + count * 4u);
    auto* record = reinterpret_cast<LOGPALETTE*>(bytes.data());
    record->palVersion = version;
    record->palNumEntries = count;
    for (WORD i = 0; i < count; ++i) {
        // Spreads the levels evenly from 0 to 255: a count of 4 gives 0, 85, 170, 255 and a count
        // of 16 gives steps of 17. A count of 1 takes the other branch, which avoids dividing by
        // zero.
        const auto level = static_cast<BYTE>(count > 1 ? i * 255 / (count - 1) : 0);
        record->palPalEntry[i] = PALETTEENTRY{level, level, level, 0};
    }
    return bytes;
}

// The record is a local that dies on return, so a palette made here can be used later just because
// CreatePalette copies the entries.
HPALETTE Create(WORD version, WORD count) {
    const std::vector<unsigned char> bytes = Record(version, count);
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes.data()));
}

// For a palette GetObjectA yields the number of entries as a 2-byte value, not the record it was
// made from. If the call fails the count stays 0, so the caller's comparison fails as well.
WORD EntriesOf(HGDIOBJ palette) {
    WORD count = 0;
    EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 2);
    return count;
}

TEST(Palettes, RecordsAreCheckedAndCopied) {
    const std::size_t before = platform::LiveHandleCount();
    // Each pair has one fault: a wrong version with a usable count, then the right version with no
    // entries.
    for (auto [version, count] : {std::pair<WORD, WORD>{0x100, 16}, {0x300, 0}}) {
        SetLastError(0);
        EXPECT_EQ(Create(version, count), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HPALETTE palette = Create(0x300, 256);  // the record is freed right after
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(EntriesOf(palette), 256);
    // No buffer and a size of 0 ask how large the answer is, as with fonts.
    EXPECT_EQ(GetObjectA(palette, 0, nullptr), 2);
    EXPECT_EQ(platform::LiveHandleCount(), before + 1);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(platform::LiveHandleCount(), before);
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(palette)) << "deleted already";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Palettes, StockDefaultPaletteIsOneLastingObject) {
    // Read before the stock palette is asked for, so creating it on first use would show in the
    // last comparison if it were counted.
    const std::size_t before = platform::LiveHandleCount();
    HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
    ASSERT_NE(stock, nullptr);
    // The same handle each time lets callers compare against it, as the selection test below does,
    // and ask for it repeatedly without having to free anything.
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), stock);
    EXPECT_EQ(EntriesOf(stock), 20);
    // The call reports success, yet the next line still reads 20 entries from the same handle.
    EXPECT_TRUE(DeleteObject(stock)) << "deleting a stock object does nothing";
    EXPECT_EQ(EntriesOf(stock), 20);
    EXPECT_EQ(platform::LiveHandleCount(), before) << "stock objects are not counted";
    SetLastError(0);
    EXPECT_EQ(GetStockObject(0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Palettes, SelectReturnsThePaletteSelectedBefore) {
    TestWindow window;
    HDC dc = GetDC(window.id());
    HPALETTE stock = GetStockObject(DEFAULT_PALETTE);
    HPALETTE first = Create(0x300, 16);
    HPALETTE second = Create(0x300, 4);
    // From here each call must return what the call before it selected. The third argument is 0 in
    // some calls and 1 in others, and makes no difference to the palette returned.
    EXPECT_EQ(SelectPalette(dc, first, 0), stock) << "a new DC has the default palette";
    EXPECT_EQ(SelectPalette(dc, second, 1), first);
    EXPECT_EQ(SelectPalette(dc, stock, 1), second);
    EXPECT_EQ(SelectPalette(dc, stock, 0), stock);

    // Deleting a selected palette leaves the DC with the default one.
    EXPECT_EQ(SelectPalette(dc, first, 0), stock);
    // Unlike a font, which stays selected after it is freed, a deleted palette drops out of the DC
    // at once: the next call returns the stock palette, not first.
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(SelectPalette(dc, second, 0), stock);

    SetLastError(0);
    EXPECT_EQ(SelectPalette(dc, first, 0), nullptr) << "a deleted palette";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The DC is a live handle of the wrong kind, and gets the same error code as a dead one.
    EXPECT_EQ(SelectPalette(dc, dc, 0), nullptr) << "not a palette";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The palette is alive, so the handle itself is not at fault and the code is
    // ERROR_INVALID_PARAMETER. It differs from the code left by the call before, so it must have
    // been set here.
    EXPECT_EQ(SelectObject(dc, second), nullptr) << "palettes go through SelectPalette";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ReleaseDC(window.id(), dc);
    // The palette is still alive at this point, so the refusal can come from the DC alone.
    EXPECT_EQ(SelectPalette(dc, second, 0), nullptr) << "a released DC";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DeleteObject(second);
}

TEST(Palettes, RealizingChangesNothingOnATrueColourScreen) {
    if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "a palette screen";
    TestWindow window;
    HDC dc = GetDC(window.id());
    HPALETTE palette = Create(0x300, 256);
    HPALETTE old = SelectPalette(dc, palette, 0);
    // The result counts the colours that had to be changed, and 0 is a success. Failure needs a
    // value of its own, GDI_ERROR, which the released DC gets below.
    EXPECT_EQ(RealizePalette(dc), 0u);
    SelectPalette(dc, old, 1);
    EXPECT_EQ(RealizePalette(dc), 0u);
    ReleaseDC(window.id(), dc);
    DeleteObject(palette);
    SetLastError(0);
    EXPECT_EQ(RealizePalette(dc), GDI_ERROR) << "a released DC";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(PaletteScreen, RealizingGivesThePalettesColoursCellsOnce) {
    if (platform_test::ScreenDepth() != 8) GTEST_SKIP() << "needs an 8-bit palette screen";
    TestWindow window;
    HDC dc = GetDC(window.id());
    HPALETTE palette = Create(0x300, 16);
    SelectPalette(dc, palette, 0);
    // The 16 grey levels are all different, in steps of 17, and each counts as one changed entry.
    // The second call finds them in place and counts none.
    EXPECT_EQ(RealizePalette(dc), 16u);
    EXPECT_EQ(RealizePalette(dc), 0u) << "realised already: nothing changes";
    HPALETTE stock = GetStockObject(DEFAULT_PALETTE);
    SelectPalette(dc, stock, 0);
    // Going back to the stock palette needs no new cells, so nothing is counted.
    EXPECT_EQ(RealizePalette(dc), 0u);
    ReleaseDC(window.id(), dc);
    EXPECT_TRUE(DeleteObject(palette));  // frees its cells
}

}  // namespace
