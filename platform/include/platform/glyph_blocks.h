// What decides a block of glyph lists (glyphs/glyph_block_key.h), published
// with the glyph-list calls for hosts that keep the lists they build: two
// blocks with the same key hold the same glyphs.
#pragma once

#include "glyphs/glyph_block_key.h"

namespace platform {

using glyphs::BitmapBlockKey;
using glyphs::GlyphBlockKey;
using glyphs::OutlineBlockKey;

}  // namespace platform
