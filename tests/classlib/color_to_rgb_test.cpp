// ColorToRGB: plain colours unchanged, system colours from the current palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "classlib/System.h"

using namespace cls;

namespace {

// Packs red into the low byte, as TColor does: QColor(0x11, 0x22, 0x33) gives 0x332211.
std::int32_t rgbOf(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }

TEST(ColorToRGB, PlainColoursAreTheirOwnValue) {
    // The last value has a top byte of 0x02 and must come back with it, so plain colours are not
    // cut down to 24 bits.
    for (TColor color :
         {clBlack, clMaroon, clRed, clBlue, clAqua, clWhite, TColor{0x123456}, TColor{0x02FF0000}})
        EXPECT_EQ(ColorToRGB(color), color) << std::hex << color;
}

// Restores the application palette a test changed.
class PaletteChange : public ::testing::Test {
protected:
    // The palette belongs to the whole application, and TearDown runs even after a failed
    // assertion, so later tests don't inherit the changed colours.
    void TearDown() override { QApplication::setPalette(saved_); }
    // Initialised when the fixture is constructed, which is before the test body changes the
    // palette.
    QPalette saved_ = QApplication::palette();
};

TEST_F(PaletteChange, SystemColoursFollowTheCurrentPalette) {
    QPalette palette = QApplication::palette();
    // Setting every colour group makes the result independent of which group is read. The channels
    // all differ, so swapped bytes or mixed-up roles would show.
    palette.setColor(QPalette::All, QPalette::Button, QColor(0x11, 0x22, 0x33));
    palette.setColor(QPalette::All, QPalette::Base, QColor(0x44, 0x55, 0x66));
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(0x77, 0x88, 0x99));
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(0xAA, 0xBB, 0xCC));
    QApplication::setPalette(palette);

    EXPECT_EQ(ColorToRGB(clBtnFace), 0x332211);
    EXPECT_EQ(ColorToRGB(clWindow), 0x665544);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x998877);
    EXPECT_EQ(ColorToRGB(clSystemColor | 13), 0xCCBBAA);  // highlight
}

TEST(ColorToRGB, NamedSystemColoursMatchTheirPaletteRoles) {
    const QPalette palette = QApplication::palette();
    // The expected value comes from the Active group, so a lookup in the Disabled or Inactive
    // group could differ.
    EXPECT_EQ(ColorToRGB(clBtnFace), rgbOf(palette.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(ColorToRGB(clWindow), rgbOf(palette.color(QPalette::Active, QPalette::Base)));
    EXPECT_EQ(ColorToRGB(clWindowText),
              rgbOf(palette.color(QPalette::Active, QPalette::WindowText)));
}

TEST(ColorToRGB, EverySystemIndexGivesAnRgbValueAndUnknownOnesBlack) {
    for (int index = 0; index <= 30; ++index) {
        const std::int32_t rgb = ColorToRGB(clSystemColor | index);
        // The top byte must be clear: the system-colour marker may not leak into the result.
        EXPECT_EQ(rgb & ~0xFFFFFF, 0) << "index " << index;
    }
    // 31 is the first index past the range checked above.
    EXPECT_EQ(ColorToRGB(clSystemColor | 31), 0);
    EXPECT_EQ(ColorToRGB(clSystemColor | 0xFF), 0);
}

}  // namespace
