// Font objects: CreateFontIndirectA, GetObjectA, SelectObject, DeleteObject.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/winapi.h"

using namespace winapi;

namespace {

// Value-initialising the record matters: the 12-character face name leaves 19 of its 32 bytes
// after the terminator untouched, and the tests compare whole records with memcmp, so those bytes
// must be zero rather than stack garbage.
LOGFONTA Sample() {
    LOGFONTA font{};
    font.lfHeight = -13;
    font.lfWidth = 0;
    font.lfEscapement = 10;
    font.lfOrientation = 20;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 0;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Bodoni Bd BT");
    return font;
}

// Checks for handle leaks around each test by comparing with the count at its start, not with
// zero, so handles already alive do not matter. A test must therefore delete every font it creates
// and release its DC before it ends.
class FontObjects : public ::testing::Test {
protected:
    void SetUp() override { start_ = platform::LiveHandleCount(); }
    void TearDown() override { EXPECT_EQ(platform::LiveHandleCount(), start_); }
    std::size_t start_ = 0;
};

}  // namespace

TEST_F(FontObjects, GetObjectGivesBackTheDescription) {
    const LOGFONTA in = Sample();
    HFONT font = CreateFontIndirectA(&in);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(platform::LiveHandleCount(), start_ + 1);

    LOGFONTA out;
    // Filled with a pattern first, so that a byte GetObjectA leaves unwritten fails the memcmp
    // below.
    std::memset(&out, 0xAB, sizeof out);
    // 60 is the packed size of the record: five 4-byte numbers (20), eight single bytes (8) and
    // the 32-byte face name.
    EXPECT_EQ(GetObjectA(font, sizeof out, &out), 60);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof out), 0);

    // The object holds a copy: changing the caller's record changes nothing.
    LOGFONTA changed = in;
    changed.lfHeight = 99;
    HFONT other = CreateFontIndirectA(&changed);
    changed.lfWeight = 1;
    EXPECT_EQ(GetObjectA(other, 60, &out), 60);
    EXPECT_EQ(out.lfHeight, 99);
    EXPECT_EQ(out.lfWeight, FW_BOLD);

    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(other));
}

TEST_F(FontObjects, GetObjectCopiesAtMostWhatFits) {
    const LOGFONTA in = Sample();
    HFONT font = CreateFontIndirectA(&in);
    // Larger than the 60-byte record, so the 40 bytes behind it reveal a write past the end.
    unsigned char buffer[100];
    struct Case {
        int bytes;
        bool withBuffer;
        int result;
        int written;
    };
    // The return value and the bytes written are separate expectations: a null buffer or a size of
    // 0 still returns 60 but writes nothing, while a negative size returns 0.
    const Case cases[] = {
        {60, true, 60, 60},  {10, true, 10, 10},
        {100, true, 60, 60}, {0, true, 60, 0},  // the size a copy needs, nothing written
        {60, false, 60, 0},  {-1, true, 0, 0},
    };
    for (const Case& c : cases) {
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(GetObjectA(font, c.bytes, c.withBuffer ? buffer : nullptr), c.result) << c.bytes;
        EXPECT_EQ(std::memcmp(buffer, &in, std::size_t(c.written)), 0) << c.bytes;
        // For the 10-byte row, bytes 10 to 99 must still hold the fill value.
        for (std::size_t i = std::size_t(c.written); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0xEE) << c.bytes << " wrote byte " << i;
    }
    DeleteObject(font);
}

TEST_F(FontObjects, RefusesWhatIsNoFont) {
    SetLastError(0);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const LOGFONTA in = Sample();
    HFONT font = CreateFontIndirectA(&in);
    ASSERT_TRUE(DeleteObject(font));
    LOGFONTA out;
    // Cleared so that the code read afterwards can only come from the next call.
    SetLastError(0);
    EXPECT_EQ(GetObjectA(font, 60, &out), 0);  // freed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(font));  // twice
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GetObjectA(nullptr, 60, &out), 0);
}

TEST_F(FontObjects, SelectObjectReturnsThePreviousFont) {
    HDC dc = GetDC(0);
    ASSERT_NE(dc, nullptr);
    const LOGFONTA in = Sample();
    HFONT first = CreateFontIndirectA(&in);
    HFONT second = CreateFontIndirectA(&in);
    EXPECT_EQ(SelectObject(dc, first), nullptr);  // none selected before
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(SelectObject(dc, first), second);

    // A font freed while selected stays the DC's font until another one comes.
    EXPECT_TRUE(DeleteObject(first));
    // The freed handle is only compared here, as the value the DC hands back.
    EXPECT_EQ(SelectObject(dc, second), first);

    SetLastError(0);
    EXPECT_EQ(SelectObject(nullptr, second), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Null is also the answer when no font was selected before, so the next line is needed to show
    // that the second font stayed selected.
    EXPECT_EQ(SelectObject(dc, first), nullptr);  // a freed font is no font
    EXPECT_EQ(SelectObject(dc, second), second);  // the refused call changed nothing

    // Deleted while still selected; TearDown then checks that the DC's release leaves no handle
    // alive.
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(ReleaseDC(0, dc));
}
