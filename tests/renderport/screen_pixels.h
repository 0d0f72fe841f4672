// What the X server shows on screen, read from the root window, without
// pulling Xlib's macros into the tests.
#pragma once

#include <QWidget>
#include <optional>

#include "panel_test_util.h"

namespace rptest {

// The screen's pixels under `widget` in device pixels, inset by `inset`
// device pixels on each side (the edges round differently at fractional
// ratios); nothing on a window system other than X11.
std::optional<Image> ScreenPixelsUnder(QWidget& widget, int inset = 2);

}  // namespace rptest
