// Building many outline glyphs with the tessellation on worker threads while
// the calling thread, the one whose GL context is current, reads the glyphs
// and compiles their display lists: the three overlap.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "glyphs/glyph_outline_builder.h"

namespace glyphs {

// `load(i)` for every glyph on the calling thread (reading the glyphs from
// their face, which one thread at a time may use); then FillOutlineGlyph on
// workers (each with a tessellator of its own), which take the glyphs one at
// a time in order, and `ready(i)` back on the calling thread in order, as
// soon as glyph i is filled. The calling thread fills a glyph itself when no
// worker has taken it yet, so it works alone where the process may use one
// processor or no thread can be started. What a fill or `ready` throws comes
// out here, once the workers have stopped.
void BuildInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                  const std::function<void(std::size_t)>& load,
                  const std::function<void(std::size_t)>& ready);

}  // namespace glyphs
