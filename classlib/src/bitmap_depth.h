// The storage depth behind each TBitmap pixel format.
#pragma once

#include "classlib/Bitmaps.h"

namespace classlib::dib {

// Bits per pixel of `format`; the display-dependent formats count as 32.
inline int BitsOf(TPixelFormat format) {
    switch (format) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit: return 15;
        case pf16bit: return 16;
        case pf24bit: return 24;
        default: return 32;
    }
}

}  // namespace classlib::dib
