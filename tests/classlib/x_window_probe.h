// Asks the X server about windows, without pulling Xlib's macros into the tests.
#pragma once

#include <QImage>

// Whether the X window `window` exists on the test display right now.
bool XWindowExists(unsigned long window);
// How many child windows the X server has for `window` (-1 when it is gone).
int XChildCount(unsigned long window);
// The pixels the X server holds for `window` (device pixels, RGB32); a null
// image when it is gone.
QImage XWindowImage(unsigned long window);
