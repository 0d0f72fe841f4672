// What decides the glyphs of a block of glyph lists, written once for every
// place that keeps glyphs for later: the lists a share group reuses, the
// outline glyphs built ahead of the call that asks for them, and the face
// lookup's cache (FaceKey, font_lookup.h). An attribute that shapes glyphs is
// added here, and every one of them tells blocks apart by it.
#pragma once

#include <cstdint>

#include "glyphs/font_lookup.h"
#include "glyphs/font_records.h"

namespace glyphs {

// What the glyphs are made as: outline lists (wglUseFontOutlinesA's formats)
// or bitmap lists (wglUseFontBitmapsA).
enum class GlyphKind : std::uint8_t { OutlineLines = 0, OutlinePolygons = 1, Bitmap = 2 };

struct GlyphBlockKey {
    FaceKey face;              // which face draws them
    winapi::BYTE charSet = 0;  // how codes map to characters
    GlyphKind kind = GlyphKind::Bitmap;
    std::uint32_t first = 0;  // the codes
    std::uint32_t count = 0;
    // Outline glyphs: the flattening and the depth.
    float deviation = 0.0f;
    float extrusion = 0.0f;
    // The size the font asks for: bitmap glyphs are rendered at it. Outline
    // glyphs are in em units whatever it is, but the lists of fonts of
    // different sizes stay apart, as their owners asked for different fonts.
    winapi::LONG height = 0;
    winapi::LONG width = 0;

    bool operator==(const GlyphBlockKey&) const = default;
};

// The key of wglUseFontOutlinesA(first, count, deviation, extrusion, format)
// for `font`; call it with arguments OutlineArgumentsValid accepts.
GlyphBlockKey OutlineBlockKey(const winapi::LOGFONTA& font, std::uint32_t first,
                              std::uint32_t count, float deviation, float extrusion, int format);
// The key of wglUseFontBitmapsA(first, count) for `font`.
GlyphBlockKey BitmapBlockKey(const winapi::LOGFONTA& font, std::uint32_t first,
                             std::uint32_t count);

// Whether an outline block's own arguments are sound: at least one code, the
// codes not wrapping past 2^32 - 1, a finite deviation and extrusion of at
// least 0, and the format lines (0) or polygons (1).
bool OutlineArgumentsValid(std::uint32_t first, std::uint32_t count, float deviation,
                           float extrusion, int format);

}  // namespace glyphs
