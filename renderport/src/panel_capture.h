// The capture printing, saving and grabbing share: the panel repainted and
// the picture just painted copied into an off-screen bitmap of the panel's size.
#pragma once

#include <functional>

#include "classlib/Bitmaps.h"
#include "renderport/RenderPort.h"

namespace renderport {

// Sizes `image` to the panel's DeviceWidth x DeviceHeight (keeping its pixel
// format: the display's for a new bitmap), brings the panel to the front,
// runs `paint` (the panel's own paint routine) and copies the panel's client
// rectangle into `image`.
//
// The picture is read from the back buffer at the end of the owner's OnPaint,
// before the swap: the window as the X server shows it holds the picture only
// where no other window covers it (a covered panel read back black). Where
// the frame cannot be read there (no OnPaint, no context, a single-buffered
// format or one the owner swaps itself), the window's pixels as shown after
// the paint are read instead, through the panel's canvas.
void CapturePanel(TRenderPort& panel, const std::function<void()>& paint, TBitmap& image);

}  // namespace renderport
