// libFuzzer target: font files of any content through the outline glyph
// geometry the binding builds display lists from: FreeType outline, flattened
// contours, tessellated face and extruded walls. Needs no GL context.
//
// Each input is one font file; its size picks one of four settings (chordal
// deviation, synthetic styles, extrusion), so every file is tried with each
// as the fuzzer changes its length. The glyphs tried are the first few of the
// file and those of a few characters through the character-set mapping.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "glyph_checks.h"
#include "glyphs/font_charset.h"
#include "glyphs/font_faces.h"
#include "glyphs/glyph_outline_builder.h"
#include "glyphs/glyph_tessellator.h"

using namespace winapi;

namespace fonts = glyphs;

namespace {

struct Setting {
    double deviation;  // em units; 0 is one font unit
    double extrusion;
    glyphs::SyntheticStyle style;
};

constexpr Setting kSettings[] = {
    {0.0, 0.1, {}},
    {0.01, 0.0, {}},
    {0.002, 0.25, {true, false}},
    {0.0, 0.5, {true, true}},
};

// The first glyphs of the file, and the glyphs of these codes in the given
// character sets (Windows-1252 text and a symbol font's own codes).
constexpr unsigned kFirstGlyphs = 4;
constexpr struct {
    BYTE charset;
    unsigned code;
} kCodes[] = {{0, 'A'}, {0, 'g'}, {0, 'O'}, {0, '&'}, {0, 0x80}, {2, 'a'}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto lock = fonts::FontLock();
    FT_Library library = fonts::FreeTypeLibrary();
    if (!library) std::abort();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face) != 0) return 0;

    const Setting& setting = kSettings[size % 4];
    std::vector<FT_UInt> indices;
    for (FT_UInt i = 0; i < kFirstGlyphs && FT_Long(i) < face->num_glyphs; ++i)
        indices.push_back(i);
    for (const auto& c : kCodes)
        if (FT_UInt g = fonts::GlyphForCode(face, c.charset, c.code)) indices.push_back(g);

    glyphs::FaceTessellator tessellator;
    if (!tessellator.valid()) std::abort();
    for (FT_UInt index : indices) {
        glyphs::OutlineGlyph glyph;
        if (!glyphs::BuildOutlineGlyph(face, index, setting.deviation, setting.extrusion, true,
                                       setting.style, tessellator, &glyph))
            continue;
        fuzz::CheckGlyph(glyph, index);
    }
    (void)glyphs::MissingGlyphMetrics(face);
    FT_Done_Face(face);
    return 0;
}
