// A pixel format request as the panel makes it: nSize 40, nVersion 1, the
// flags, the pixel type, colour and depth bits, and 0 elsewhere.
#pragma once

#include "platform/winapi.h"

using namespace winapi;

namespace testsupport {

inline PIXELFORMATDESCRIPTOR Request(DWORD flags, BYTE colourBits = 32, BYTE depthBits = 32,
                                     BYTE pixelType = PFD_TYPE_RGBA) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;  // 40
    d.nVersion = 1;
    d.dwFlags = flags;
    d.iPixelType = pixelType;
    d.cColorBits = colourBits;
    d.cDepthBits = depthBits;
    return d;
}

}  // namespace testsupport
