// TFont: the description, its copies, and the window-system font made from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classlib/Graphics.h"
#include "platform/platform.h"

using namespace cls;
using namespace winapi;

namespace {

// Checks TFont from three sides: its attributes as set and read back, the LOGFONTA record behind
// its window-system handle, and its conversion to and from QFont. The handle tests read a font
// through logFontOf, which has GetObjectA fill a zeroed record from font.Handle() and expects the
// full record size back; a failed query is reported there, and the caller goes on with what the
// record holds. The leak test compares platform::LiveHandleCount() with the count taken before its
// first font exists.
LOGFONTA logFontOf(const TFont& font) {
    LOGFONTA record{};
    EXPECT_EQ(GetObjectA(font.Handle(), sizeof record, &record), static_cast<int>(sizeof record));
    return record;
}

TEST(Font, StartsAsTheClassLibraryDefault) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Style(), TFontStyles{});
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(font.Color(), clWindowText);
}

// A point is 1/72 inch, so the height is -points * 96 / 72, rounded. For 8 pt that is -10.67, kept
// as -11; read back, 11 * 72 / 96 = 8.25 gives 8 again. Both directions round to nearest, so each
// size listed survives the round trip.
TEST(Font, SizeIsTheHeightInPointsAt96PixelsPerInch) {
    struct Case {
        int points;
        int height;
    };
    for (const Case c :
         {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{72, -96}, Case{0, 0}}) {
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Height(), c.height) << c.points << " pt";
        EXPECT_EQ(font.Size(), c.points);
    }
    TFont font;
    font.SetHeight(-9);
    EXPECT_EQ(font.Size(), 7);  // 6.75 rounds to nearest
    // The size is the negated height scaled by 72 / 96: 16 * 72 / 96 = 12, read back as -12.
    font.SetHeight(16);         // a cell height gives a negative size
    EXPECT_EQ(font.Size(), -12);
}

// All five attributes of the source differ from the defaults, so one that Assign left out would
// show up in the target as its default.
TEST(Font, AssignCopiesEveryAttributeAndKeepsIdentity) {
    TFont source;
    source.SetName("Arial");
    source.SetHeight(-9);
    source.SetStyle({fsBold, fsUnderline});
    source.SetCharset(ANSI_CHARSET);
    source.SetColor(clRed);

    TFont target;
    const TFont* before = &target;
    target.Assign(source);
    EXPECT_EQ(&target, before);
    EXPECT_EQ(target.Name(), "Arial");
    EXPECT_EQ(target.Height(), -9);
    EXPECT_EQ(target.Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(target.Charset(), ANSI_CHARSET);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_TRUE(target.SameAs(source));

    // The copy is independent of its source afterwards.
    source.SetName("Courier New");
    EXPECT_EQ(target.Name(), "Arial");
    EXPECT_FALSE(target.SameAs(source));

    // Assigning an object to itself changes nothing.
    target.Assign(target);
    EXPECT_EQ(target.Name(), "Arial");
}

TEST(Font, HandleDescribesTheFontAsALogFont) {
    struct Case {
        const char* name;
        int height;
        TFontStyles style;
        TFontCharset charset;
    };
    // Between them the rows set and clear each style flag and use heights of both signs, since the
    // sign has to reach lfHeight unchanged.
    const Case cases[] = {
        {"MS Sans Serif", -11, {}, DEFAULT_CHARSET},
        {"Arial", -9, {fsBold}, ANSI_CHARSET},
        {"Courier New", 20, {fsItalic, fsUnderline}, 0},
        {"Times New Roman", -13, {fsBold, fsItalic, fsUnderline, fsStrikeOut}, 2},
    };
    for (const Case& c : cases) {
        TFont font;
        font.SetName(c.name);
        font.SetHeight(c.height);
        font.SetStyle(c.style);
        font.SetCharset(c.charset);
        ASSERT_NE(font.Handle(), nullptr) << c.name;
        const LOGFONTA record = logFontOf(font);
        EXPECT_EQ(record.lfHeight, c.height) << c.name;
        // Width 0 leaves it to the font mapper to pick the width that suits the height.
        EXPECT_EQ(record.lfWidth, 0);
        // Bold has no flag of its own in a LOGFONTA: it becomes a weight, while the other three
        // styles are flags of 0 or 1.
        EXPECT_EQ(record.lfWeight, c.style.Contains(fsBold) ? FW_BOLD : FW_NORMAL) << c.name;
        EXPECT_EQ(record.lfItalic, c.style.Contains(fsItalic) ? 1 : 0) << c.name;
        EXPECT_EQ(record.lfUnderline, c.style.Contains(fsUnderline) ? 1 : 0) << c.name;
        EXPECT_EQ(record.lfStrikeOut, c.style.Contains(fsStrikeOut) ? 1 : 0) << c.name;
        EXPECT_EQ(record.lfCharSet, c.charset) << c.name;
        EXPECT_STREQ(record.lfFaceName, c.name);
    }
}

// lfFaceName holds 32 characters including the closing zero, so 31 of the 40 remain.
TEST(Font, LongFaceNamesAreCutTo31Characters) {
    TFont font;
    font.SetName(std::string(40, 'x'));
    const LOGFONTA record = logFontOf(font);
    EXPECT_EQ(std::strlen(record.lfFaceName), 31u);
    EXPECT_EQ(record.lfFaceName[31], '\0');
}

TEST(Font, HandleIsMadeAnewAfterAChangeAndNeverLeaks) {
    const std::size_t start = platform::LiveHandleCount();
    {
        TFont font;
        EXPECT_EQ(platform::LiveHandleCount(), start);  // made on first use only
        const HFONT first = font.Handle();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(font.Handle(), first);
        EXPECT_EQ(platform::LiveHandleCount(), start + 1);

        font.SetColor(clRed);  // not part of the window-system font
        EXPECT_EQ(font.Handle(), first);

        font.SetHeight(-20);
        // The record is compared rather than the handle, because a new font may be given the value
        // of one just released.
        EXPECT_EQ(logFontOf(font).lfHeight, -20);
        font.SetStyle({fsItalic});
        EXPECT_EQ(logFontOf(font).lfItalic, 1);
        TFont other;
        other.SetName("Arial");
        font.Assign(other);
        EXPECT_STREQ(logFontOf(font).lfFaceName, "Arial");
        // After three changes there is still one live handle: the font released each one it
        // replaced, and `other`, whose Handle() was not asked for, made none.
        EXPECT_EQ(platform::LiveHandleCount(), start + 1);
    }
    EXPECT_EQ(platform::LiveHandleCount(), start);
}

TEST(Font, ConvertsToAndFromQtFonts) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-9);
    font.SetStyle({fsBold, fsStrikeOut});
    const QFont q = font.ToQFont();
    EXPECT_EQ(q.family(), "Arial");
    EXPECT_EQ(q.pixelSize(), 9);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_FALSE(q.underline());
    EXPECT_TRUE(q.strikeOut());

    TFont back;
    // A QFont carries neither charset nor colour, so these are set to values unlike the defaults
    // to show that AssignQFont leaves them alone.
    back.SetCharset(ANSI_CHARSET);
    back.SetColor(clBlue);
    back.AssignQFont(q);
    EXPECT_EQ(back.Name(), "Arial");
    EXPECT_EQ(back.Height(), -9);
    EXPECT_EQ(back.Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(back.Charset(), ANSI_CHARSET);  // kept
    EXPECT_EQ(back.Color(), clBlue);          // kept

    QFont points("Courier New");
    points.setPointSize(12);
    points.setItalic(true);
    // This QFont is sized in points and has no pixel size to copy, so the height comes from the
    // points: 12 * 96 / 72 = 16, stored as -16. The style is replaced, not merged: bold and
    // strike-out are gone.
    back.AssignQFont(points);
    EXPECT_EQ(back.Height(), -16);
    EXPECT_EQ(back.Style(), TFontStyles{fsItalic});
}

}  // namespace
