/*
 * Turns a requested character height and width into a FreeType pixel size, and renders single
 * glyphs as one-bit bitmaps whose rows run bottom first. SetPixelSize has to prepare the face
 * first, because both glyph functions load at whatever size the face currently has. Rendering goes
 * through the face's one glyph slot: load, style, size check, rasterize, then copy out, since the
 * next load overwrites the slot.
 */
#include "glyphs/glyph_bitmap.h"

#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace winapi;

namespace glyphs {
namespace {

// Font units from the top of the cell to its bottom.
double CellUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A zero sum falls through to the
    // next source because PixelSizeFor divides by the result.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return double(os2->usWinAscent) + os2->usWinDescent;
    if (face->ascender - face->descender > 0) return double(face->ascender) - face->descender;
    return face->units_per_EM;
}

double AverageWidthUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
    return face->units_per_EM / 2.0;
}

double Clamp(double pixels) { return std::clamp(pixels, 1.0, kMaxPixelHeight); }

// Copies FreeType's bitmap (top row first, any pixel mode) into `out`.
bool CopyBitmap(FT_Library library, const FT_Bitmap& source, BitmapGlyph* out) {
    const int w = int(source.width), h = int(source.rows);
    out->width = w;
    out->height = h;
    // Rows are padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2 bytes.
    const std::size_t stride = std::size_t(w + 7) / 8;
    out->bits.assign(stride * std::size_t(h), 0);
    if (w == 0 || h == 0) return true;

    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* bitmap = &source;
    if (source.pixel_mode != FT_PIXEL_MODE_MONO) {
        if (FT_Bitmap_Convert(library, &source, &gray, 1) != 0) {
            FT_Bitmap_Done(library, &gray);
            return false;
        }
        bitmap = &gray;
    }
    const int pitch = bitmap->pitch;
    // Converted pixels run from 0 to num_grays - 1, so 256 levels give a threshold of 128. The
    // minimum of 1 keeps blank pixels unset.
    const int threshold = std::max(1, int(bitmap->num_grays) / 2);
    for (int r = 0; r < h; ++r) {
        // A negative pitch means the rows are stored bottom first.
        const unsigned char* row =
            bitmap->buffer +
            (pitch >= 0 ? std::ptrdiff_t(r) * pitch : std::ptrdiff_t(h - 1 - r) * -pitch);
        // Flips the rows: with h = 3, the top row r = 0 lands in target row 2.
        unsigned char* target = out->bits.data() + std::size_t(h - 1 - r) * stride;
        if (bitmap->pixel_mode == FT_PIXEL_MODE_MONO) {
            std::copy(row, row + stride, target);
            continue;
        }
        for (int x = 0; x < w; ++x)
            if (row[x] >= threshold) target[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    }
    FT_Bitmap_Done(library, &gray);
    return true;
}

// Whether an outline reaches further than kMaxEmsAcross em squares across
// or up. Only a damaged or hostile font has such a glyph, and its bitmap
// could take hundreds of megabytes; it counts as one the font lacks.
constexpr long kMaxEmsAcross = 8;
bool FarOutsideItsEm(FT_Face face, const FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const long em = std::max<long>({face->size->metrics.x_ppem, face->size->metrics.y_ppem, 1});
    // At 16 pixels per em the limit is 8 * 16 * 64 = 8192, or 128 pixels.
    const long limit = kMaxEmsAcross * em * 64;  // 26.6 fixed point
    return box.xMax - box.xMin > limit || box.yMax - box.yMin > limit;
}

}  // namespace

PixelSize PixelSizeFor(FT_Face face, LONG height, LONG width) {
    // A negative height is the em size itself; a positive one is the cell height and is scaled
    // down to the em. With 2048 units per em and a 2560-unit cell, height 20 gives 16 pixels.
    double y = kDefaultPixelHeight;
    if (height < 0)
        y = -double(height);
    else if (height > 0)
        y = double(height) * face->units_per_EM / CellUnits(face);
    y = Clamp(y);
    double x = y;
    // The width asks for an average character width: with 1000 units per em and an average of 500,
    // width 10 gives 20 pixels. Zero or less keeps x equal to y.
    if (width > 0) x = Clamp(double(width) * face->units_per_EM / AverageWidthUnits(face));
    return {x, y};
}

bool SetPixelSize(FT_Face face, LONG height, LONG width) {
    // With units_per_EM at 0, the last fallback of both unit helpers would be a zero divisor.
    if (!face || face->units_per_EM == 0) return false;
    const PixelSize size = PixelSizeFor(face, height, width);
    // 26.6 fixed point at 72 dots per inch: points are pixels.
    return FT_Set_Char_Size(face, FT_F26Dot6(std::lround(size.x * 64.0)),
                            FT_F26Dot6(std::lround(size.y * 64.0)), 72, 72) == 0;
}

bool RenderBitmapGlyph(FT_Face face, FT_UInt index, SyntheticStyle style, BitmapGlyph* out) {
    *out = BitmapGlyph{};
    if (!face) return false;
    FT_Int32 flags = FT_LOAD_TARGET_MONO;
    if (style.embolden || style.oblique) flags |= FT_LOAD_NO_BITMAP;  // styles need the outline
    if (FT_Load_Glyph(face, index, flags) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (style.oblique) FT_GlyphSlot_Oblique(slot);
        if (style.embolden) FT_GlyphSlot_Embolden(slot);
    }
    // Checked after styling, which can enlarge the outline, and before rendering, which allocates
    // the bitmap.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FarOutsideItsEm(face, slot->outline))
        return false;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
    if (!CopyBitmap(slot->library, slot->bitmap, out)) return false;
    out->xorig = float(-slot->bitmap_left);
    // Counts the rows below the baseline: height 10 with bitmap_top 8 gives 2.
    out->yorig = float(out->height - slot->bitmap_top);
    out->advance = float(slot->advance.x / 64.0);
    return true;
}

BitmapGlyph MissingBitmapGlyph(FT_Face face) {
    BitmapGlyph glyph;
    if (face && FT_Load_Glyph(face, 0, FT_LOAD_TARGET_MONO) == 0)
        glyph.advance = float(face->glyph->advance.x / 64.0);
    return glyph;
}

}  // namespace glyphs
