// Asks the X server about windows, without pulling Xlib's macros into the tests.
#pragma once

// Whether the X window `window` exists on the test display right now.
bool XWindowExists(unsigned long window);
