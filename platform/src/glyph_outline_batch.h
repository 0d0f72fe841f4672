// Filling the faces and meshes of many outline glyphs on worker threads while
// the calling thread, the one whose GL context is current, takes them in
// order: compiling display lists and tessellating overlap.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "glyph_outline_builder.h"

namespace platform::glyphs {

// Fills every glyph (FillOutlineGlyph, each worker with a tessellator of its
// own) and calls `ready(i)` on the calling thread for i = 0, 1, ... as soon as
// glyph i is filled. Falls back to filling on the calling thread where the
// machine has one processor or no thread can be started.
void FillInOrder(std::vector<OutlineGlyph>& glyphs, double extrusion,
                 const std::function<void(std::size_t)>& ready);

}  // namespace platform::glyphs
