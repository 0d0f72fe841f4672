// Bitmap glyphs rendered by FreeType at a LOGFONTA height, in the one-bit
// layout glBitmap takes. Needs no GL context.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "glyphs/font_records.h"
#include "glyphs/glyph_outline_builder.h"

namespace glyphs {

struct BitmapGlyph {
    int width = 0;
    int height = 0;
    float xorig = 0.0f;    // glBitmap origin: from the bitmap's lower left corner
    float yorig = 0.0f;    // to the glyph's origin on the baseline
    float advance = 0.0f;  // pixels to the next glyph's origin
    // Rows bottom first, (width + 7) / 8 bytes each, leftmost pixel in the
    // most significant bit: glBitmap's layout with an unpack alignment of 1.
    std::vector<unsigned char> bits;
};

// Em heights above this many pixels are cut down to it.
inline constexpr double kMaxPixelHeight = 2048.0;
// The em height used for lfHeight 0.
inline constexpr double kDefaultPixelHeight = 12.0;

// Em size in pixels for a LOGFONTA height: a negative height is the character
// (em) height itself, a positive one the cell height (ascent plus descent
// of the font's cell), 0 the default. A positive width asks for that average
// character width.
struct PixelSize {
    double x;
    double y;
};
PixelSize PixelSizeFor(FT_Face face, winapi::LONG height, winapi::LONG width);

// Sets `face` to the size of the description; false if FreeType refuses.
bool SetPixelSize(FT_Face face, winapi::LONG height, winapi::LONG width);

// Glyph `index` of `face` at its current size; false when it cannot be
// loaded or rendered.
bool RenderBitmapGlyph(FT_Face face, FT_UInt index, SyntheticStyle style, BitmapGlyph* out);

// A glyph the font does not have: no bits, the advance of .notdef at the
// current size (0 if even that fails).
BitmapGlyph MissingBitmapGlyph(FT_Face face);

}  // namespace glyphs
