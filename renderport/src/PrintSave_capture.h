// The capture printing and saving share: the panel repainted and its window's
// pixels copied into an off-screen bitmap of the panel's size.
#pragma once

#include <functional>

#include "classlib/Bitmaps.h"
#include "classlib/ExtCtrls.h"

namespace renderport {

// Sizes `image` to the panel's Width x Height (the display's pixel format),
// brings the panel to the front, runs `paint` (the panel's own paint routine,
// which renders and swaps) and copies the panel's client rectangle from the
// window as the X server now shows it.
void CapturePanel(TCustomPanel& panel, const std::function<void()>& paint, TBitmap& image);

}  // namespace renderport
