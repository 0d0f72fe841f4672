// libFuzzer target: bitmap glyphs as the bitmap font lists take them: a font
// file of any content, sized by a LOGFONTA height and width, its glyphs
// rendered to glBitmap's one-bit layout, and the .notdef stand-in for codes
// the font lacks. Needs no GL context.
//
// Input layout: six bytes of settings, then the font file.
//   bytes 0-1  lfHeight, 16-bit signed little-endian (negative: the em in
//              pixels, positive: the cell height, 0: the default)
//   byte 2     lfWidth (0: the height decides)
//   byte 3     bit 0 emboldened, bit 1 oblique (the synthetic styles)
//   byte 4     the character set of the codes (0 Windows-1252, 2 symbol, ...)
//   byte 5     the first of the eight codes tried
//
// Besides the sanitizers: the bits hold exactly the rows glBitmap reads,
// the origin and advance are numbers, and the size FreeType was set to is
// the one the height asked for, within the bounds the binding keeps.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/glyph_bitmap.h"

using namespace winapi;

namespace fonts = glyphs;

namespace {

constexpr std::size_t kSettings = 6;
constexpr unsigned kCodesTried = 8;

[[noreturn]] void Fail(const char* what, unsigned code) {
    std::fprintf(stderr, "code %u: %s\n", code, what);
    std::abort();
}

void Check(const glyphs::BitmapGlyph& g, unsigned code) {
    if (g.width < 0 || g.height < 0) Fail("negative bitmap size", code);
    if (g.bits.size() != std::size_t(g.width + 7) / 8 * std::size_t(g.height))
        Fail("bits do not match the bitmap's rows", code);
    if (!std::isfinite(g.xorig) || !std::isfinite(g.yorig) || !std::isfinite(g.advance))
        Fail("origin or advance is not a number", code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSettings) return 0;
    const LONG height = std::int16_t(data[0] | data[1] << 8);
    const LONG width = data[2];
    const glyphs::SyntheticStyle style{(data[3] & 1) != 0, (data[3] & 2) != 0};
    const BYTE charset = data[4];
    const unsigned firstCode = data[5];

    auto lock = fonts::FontLock();
    FT_Library library = fonts::FreeTypeLibrary();
    if (!library) std::abort();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, data + kSettings, FT_Long(size - kSettings), 0, &face) != 0)
        return 0;

    if (face->units_per_EM != 0) {
        const glyphs::PixelSize pixels = glyphs::PixelSizeFor(face, height, width);
        if (!(pixels.x >= 1.0 && pixels.x <= glyphs::kMaxPixelHeight && pixels.y >= 1.0 &&
              pixels.y <= glyphs::kMaxPixelHeight))
            Fail("pixel size outside the bounds", 0);
    }
    if (glyphs::SetPixelSize(face, height, width)) {
        Check(glyphs::MissingBitmapGlyph(face), 0);
        glyphs::BitmapGlyph glyph;
        for (unsigned k = 0; k < kCodesTried; ++k) {
            const unsigned code = (firstCode + k * 37) % 256;
            const FT_UInt index = fonts::GlyphForCode(face, charset, code);
            if (index != 0 && glyphs::RenderBitmapGlyph(face, index, style, &glyph))
                Check(glyph, code);
        }
    }
    FT_Done_Face(face);
    return 0;
}
