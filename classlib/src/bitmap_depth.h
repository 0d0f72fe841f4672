// The storage depth behind each TBitmap pixel format.
#pragma once

#include "classlib/Bitmaps.h"

namespace classlib::dib {

// Bits per pixel of `format`; the display-dependent formats count as 32.
inline int BitsOf(cls::TPixelFormat format) {
    switch (format) {
        case cls::pf1bit: return 1;
        case cls::pf4bit: return 4;
        case cls::pf8bit: return 8;
        case cls::pf15bit: return 15;
        case cls::pf16bit: return 16;
        case cls::pf24bit: return 24;
        default: return 32;
    }
}

}  // namespace classlib::dib
