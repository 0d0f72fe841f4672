// Building many outline glyphs with the tessellation on worker threads while
// the calling thread, the one whose GL context is current, reads the glyphs
// and compiles their display lists: the three overlap.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "glyphs/glyph_outline_builder.h"

namespace glyphs {

// For i = 0, 1, ...: `load(i)` on the calling thread (reading the glyph from
// its face, which one thread at a time may use), then FillOutlineGlyph on a
// worker (each with a tessellator of its own), then `ready(i)` back on the
// calling thread in order, as soon as glyph i is filled. Glyphs go to the
// workers in ranges, the first a short one so that `ready` can start early.
// Falls back to the calling thread alone where the machine has one processor
// or no thread can be started.
void BuildInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                  const std::function<void(std::size_t)>& load,
                  const std::function<void(std::size_t)>& ready);

}  // namespace glyphs
