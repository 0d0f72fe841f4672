// Outline glyphs built ahead of the wglUseFontOutlinesA call that will ask
// for them (see PrepareFontOutlines in platform/platform.h): the geometry of
// a block of glyphs needs the font and the arguments only, no GL context.
#pragma once

#include <memory>
#include <vector>

#include "glyphs/font_lookup.h"
#include "glyphs/glyph_block_key.h"
#include "glyphs/glyph_outline_builder.h"
#include "platform/winapi.h"

namespace platform::fonts {

// What the call would read and fill before it compiles: whether the face
// could be opened, the missing glyph's metrics, and per code whether it has
// an outline glyph and that glyph's geometry.
struct PreparedOutlines {
    bool faceFound = false;
    winapi::GLYPHMETRICSFLOAT missing{};
    std::vector<bool> found;
    std::vector<glyphs::OutlineGlyph> glyphs;
};

// Reads the outline glyph of `code` (in the character set `charSet`) from
// the resolved face into `out`, with FontLock held; false when the face has
// none for it. What wglUseFontOutlinesA and its preparation read per code.
bool LoadCodeGlyph(const glyphs::ResolvedFace& resolved, winapi::BYTE charSet, winapi::DWORD code,
                   winapi::FLOAT deviation, glyphs::OutlineGlyph* out);

// The glyphs prepared for the block `key` names, waiting for them to be
// built (or building them here when no thread has started yet); null when
// none were prepared for it or building them failed. Taken once.
std::unique_ptr<PreparedOutlines> TakePreparedOutlines(const glyphs::GlyphBlockKey& key);

}  // namespace platform::fonts
