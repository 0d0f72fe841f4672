// What tells blocks of glyphs apart, and which outline arguments are sound.
#include "glyphs/glyph_block_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

using namespace winapi;

namespace {

// Checks, by tables of cases, the keys built from a font description and the test for valid
// outline arguments. The first test edits the base description one row at a time and compares its
// key with the base key, for outlines and bitmaps alike, then keeps the font still and varies the
// other arguments. The second test feeds plain numbers to the validity check and involves no font.
LOGFONTA Arial() {
    LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    return font;
}

// Holds the other five arguments still, so two keys made here can differ only through the font.
glyphs::GlyphBlockKey Outline(const LOGFONTA& font) {
    return glyphs::OutlineBlockKey(font, 32, 96, 0.0f, 0.1f, 1);
}

TEST(GlyphBlockKey, TellsApartWhatShapesTheGlyphsAndNothingElse) {
    struct Case {
        const char* change;
        std::function<void(LOGFONTA&)> edit;
        bool differs;
    };
    // A false row demands that both descriptions share one key, so weight 0 must count as
    // FW_NORMAL.
    const Case cases[] = {
        {"face name case", [](LOGFONTA& f) { std::snprintf(f.lfFaceName, 32, "ARIAL"); }, false},
        {"another face", [](LOGFONTA& f) { std::snprintf(f.lfFaceName, 32, "Times"); }, true},
        {"bold", [](LOGFONTA& f) { f.lfWeight = FW_BOLD; }, true},
        {"weight 0 is normal", [](LOGFONTA& f) { f.lfWeight = 0; }, false},
        {"bold by name", [](LOGFONTA& f) { std::snprintf(f.lfFaceName, 32, "Arial Bold"); }, true},
        {"italic", [](LOGFONTA& f) { f.lfItalic = 1; }, true},
        {"character set", [](LOGFONTA& f) { f.lfCharSet = 204; }, true},
        {"height", [](LOGFONTA& f) { f.lfHeight = -30; }, true},
        {"width", [](LOGFONTA& f) { f.lfWidth = 7; }, true},
        {"family of pitch", [](LOGFONTA& f) { f.lfPitchAndFamily = 0x10; }, true},
        {"underline", [](LOGFONTA& f) { f.lfUnderline = 1; }, false},
        {"quality", [](LOGFONTA& f) { f.lfQuality = 4; }, false},
    };
    const LOGFONTA base = Arial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each row starts from a fresh copy. If edits piled up, the weight 0 row would still carry
        // the face "Times" and differ for the wrong reason.
        LOGFONTA changed = base;
        c.edit(changed);
        EXPECT_EQ(Outline(changed) != Outline(base), c.differs);
        EXPECT_EQ(glyphs::BitmapBlockKey(changed, 32, 96) != glyphs::BitmapBlockKey(base, 32, 96),
                  c.differs);
    }
    // The block and the build arguments.
    const glyphs::GlyphBlockKey key = Outline(base);
    EXPECT_NE(glyphs::OutlineBlockKey(base, 33, 96, 0.0f, 0.1f, 1), key);
    EXPECT_NE(glyphs::OutlineBlockKey(base, 32, 95, 0.0f, 0.1f, 1), key);
    EXPECT_NE(glyphs::OutlineBlockKey(base, 32, 96, 0.01f, 0.1f, 1), key);
    EXPECT_NE(glyphs::OutlineBlockKey(base, 32, 96, 0.0f, 0.2f, 1), key);
    EXPECT_NE(glyphs::OutlineBlockKey(base, 32, 96, 0.0f, 0.1f, 0), key);
    // Font and range agree here, yet an outline key and a bitmap key must never match.
    EXPECT_NE(glyphs::BitmapBlockKey(base, 32, 96), key);
    EXPECT_EQ(glyphs::OutlineBlockKey(base, 32, 96, 0.0f, 0.1f, 1), key);
}

TEST(GlyphBlockKey, OutlineArgumentsAreSoundOrRefused) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // NaN needs its own rows because NaN < 0 is false, so a check for negatives alone would let it
    // through.
    const float kNaN = std::nanf("");
    struct Case {
        std::uint32_t first, count;
        float deviation, extrusion;
        int format;
        bool valid;
    };
    // The range may end on the largest 32-bit code: 0xFFFFFFFF + 1 - 1 still fits, while a count
    // of 2 would need 0x100000000.
    const Case cases[] = {
        {32, 96, 0.0f, 0.1f, 1, true},         {0, 1, 0.5f, 0.0f, 0, true},
        {0xFFFFFFFF, 1, 0.0f, 0.0f, 1, true},   // the last code
        {0xFFFFFFFF, 2, 0.0f, 0.0f, 1, false},  // wraps
        {32, 0, 0.0f, 0.0f, 1, false},         {32, 96, -0.1f, 0.0f, 1, false},
        {32, 96, kNaN, 0.0f, 1, false},        {32, 96, kInf, 0.0f, 1, false},
        {32, 96, 0.0f, -1.0f, 1, false},       {32, 96, 0.0f, kNaN, 1, false},
        {32, 96, 0.0f, kInf, 1, false},        {32, 96, 0.0f, 0.0f, 2, false},
        {32, 96, 0.0f, 0.0f, -1, false},
    };
    // Rows have no names, so a failure prints the arguments to identify its row.
    for (const Case& c : cases)
        EXPECT_EQ(
            glyphs::OutlineArgumentsValid(c.first, c.count, c.deviation, c.extrusion, c.format),
            c.valid)
            << c.first << " " << c.count << " " << c.deviation << " " << c.extrusion << " "
            << c.format;
}

}  // namespace
