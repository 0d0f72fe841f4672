/*
 * Builds a glyph in two steps. LoadOutlineGlyph reads the face, applies the synthetic style and
 * leaves metrics and contours as fractions of the em; FillOutlineGlyph makes the face and mesh
 * from those contours. The second step needs no FT_Face, whose glyph slot the next load
 * overwrites, so BuildInOrder can load all glyphs first and fill them on several threads, each
 * with its own tessellator.
 */
#include "glyphs/glyph_outline_builder.h"

#include FT_BBOX_H
#include FT_OUTLINE_H

#include "glyph_complexity.h"
#include "glyphs/glyph_outline.h"

using namespace winapi;

namespace glyphs {
namespace {

constexpr FT_Int32 kUnscaledLoad = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// The slant of a synthetic oblique: tan 12 degrees in 16.16, as FreeType's own.
constexpr FT_Fixed kObliqueShear = 0x0366A;

FT_Pos EmboldenStrength(FT_Face face) { return face->units_per_EM / 24; }

}  // namespace

bool LoadOutlineGlyph(FT_Face face, FT_UInt index, double deviation, SyntheticStyle style,
                      OutlineGlyph* out) {
    *out = OutlineGlyph{};
    if (!face || face->units_per_EM == 0) return false;
    if (FT_Load_Glyph(face, index, kUnscaledLoad) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;

    const double unitsPerEm = face->units_per_EM;
    const double scale = 1.0 / unitsPerEm;
    FT_Outline& outline = slot->outline;
    FT_Pos advance = slot->metrics.horiAdvance;
    if (style.embolden) {
        const FT_Pos strength = EmboldenStrength(face);
        FT_Outline_EmboldenXY(&outline, strength, strength);
        // Emboldening widens the outline, so the advance grows with it to keep the gap to the next
        // glyph.
        advance += strength;
    }
    // Moves x by about 0.21 of y: a point 1000 units up shifts right by about 213. The advance
    // stays as it is.
    if (style.oblique) {
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }

    // The black box is the smallest box enclosing the (transformed) outline.
    // FreeType's glyph metrics give its control box, which a curve's control
    // points may overshoot by several units.
    FT_Pos left = slot->metrics.horiBearingX, top = slot->metrics.horiBearingY;
    FT_Pos width = slot->metrics.width, height = slot->metrics.height;
    FT_BBox box;
    // A glyph without points, such as a space, keeps the box from its metrics.
    if (outline.n_points > 0 && FT_Outline_Get_BBox(&outline, &box) == 0) {
        left = box.xMin;
        top = box.yMax;
        width = box.xMax - box.xMin;
        height = box.yMax - box.yMin;
    }
    out->metrics.gmfBlackBoxX = float(width * scale);
    out->metrics.gmfBlackBoxY = float(height * scale);
    out->metrics.gmfptGlyphOrigin = {float(left * scale), float(top * scale)};
    out->metrics.gmfCellIncX = float(advance * scale);
    out->metrics.gmfCellIncY = 0.0f;

    // The deviation is a fraction of the em, but the outline is still in font units: 0.01 at 1000
    // units per em becomes 10. Zero or less gives one font unit, since flattening needs a positive
    // value.
    const double deviationUnits = deviation > 0.0 ? deviation * unitsPerEm : 1.0;
    out->contours = OutlineContours(outline, deviationUnits, scale);
    return true;
}

void FillOutlineGlyph(double extrusion, FaceTessellator& tessellator, OutlineGlyph* glyph) {
    // Drawn empty, with its metrics: the pen still advances past it.
    if (TooComplexToFill(glyph->contours)) {
        glyph->contours.clear();
        glyph->face = {};
        glyph->mesh = {};
        return;
    }
    glyph->face = tessellator.Fill(glyph->contours);
    glyph->mesh = BuildGlyphMesh(glyph->face, glyph->contours, extrusion);
}

// Without polygons the face and mesh stay empty, and the complexity limit is not applied to the
// contours.
bool BuildOutlineGlyph(FT_Face face, FT_UInt index, double deviation, double extrusion,
                       bool polygons, SyntheticStyle style, FaceTessellator& tessellator,
                       OutlineGlyph* out) {
    if (!LoadOutlineGlyph(face, index, deviation, style, out)) return false;
    if (polygons) FillOutlineGlyph(extrusion, tessellator, out);
    return true;
}

// Takes only the advance of glyph 0, the one a font shows for codes it lacks; the metrics stay
// zero when it cannot be loaded.
GLYPHMETRICSFLOAT MissingGlyphMetrics(FT_Face face) {
    GLYPHMETRICSFLOAT m{};
    if (face && face->units_per_EM != 0 && FT_Load_Glyph(face, 0, kUnscaledLoad) == 0)
        m.gmfCellIncX = float(double(face->glyph->metrics.horiAdvance) / face->units_per_EM);
    return m;
}

}  // namespace glyphs
