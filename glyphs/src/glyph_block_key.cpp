/*
 * Builds the keys that identify a block of glyphs by face, character set, kind, code range and
 * size, and checks the arguments of outline blocks.
 */
#include "glyphs/glyph_block_key.h"

#include <cmath>

namespace glyphs {

GlyphBlockKey OutlineBlockKey(const winapi::LOGFONTA& font, std::uint32_t first,
                              std::uint32_t count, float deviation, float extrusion, int format) {
    GlyphBlockKey key;
    key.face = FaceKeyOf(font);
    key.charSet = font.lfCharSet;
    // Every nonzero format becomes polygons here; OutlineArgumentsValid is what limits it to 0 or
    // 1.
    key.kind = format == 0 ? GlyphKind::OutlineLines : GlyphKind::OutlinePolygons;
    key.first = first;
    key.count = count;
    key.deviation = deviation;
    key.extrusion = extrusion;
    key.height = font.lfHeight;
    key.width = font.lfWidth;
    return key;
}

GlyphBlockKey BitmapBlockKey(const winapi::LOGFONTA& font, std::uint32_t first,
                             std::uint32_t count) {
    GlyphBlockKey key;
    key.face = FaceKeyOf(font);
    key.charSet = font.lfCharSet;
    key.kind = GlyphKind::Bitmap;
    key.first = first;
    key.count = count;
    key.height = font.lfHeight;
    key.width = font.lfWidth;
    return key;
}

bool OutlineArgumentsValid(std::uint32_t first, std::uint32_t count, float deviation,
                           float extrusion, int format) {
    // Testing count first keeps the - 1 from wrapping, and the 64-bit sum cannot overflow: first
    // 0xFFFFFFFF passes with count 1 and fails with 2. NaN fails the >= comparisons.
    return count != 0 && std::uint64_t(first) + count - 1 <= UINT32_MAX && deviation >= 0.0f &&
           std::isfinite(deviation) && extrusion >= 0.0f && std::isfinite(extrusion) &&
           (format == 0 || format == 1);
}

}  // namespace glyphs
