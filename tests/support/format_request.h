// A pixel format request as the panel makes it: nSize 40, nVersion 1, the
// flags, the pixel type, colour and depth bits, and 0 elsewhere.
#pragma once

#include "platform/winapi.h"

namespace testsupport {

inline winapi::PIXELFORMATDESCRIPTOR Request(winapi::DWORD flags, winapi::BYTE colourBits = 32,
                                             winapi::BYTE depthBits = 32,
                                             winapi::BYTE pixelType = winapi::PFD_TYPE_RGBA) {
    winapi::PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;  // 40
    d.nVersion = 1;
    d.dwFlags = flags;
    d.iPixelType = pixelType;
    d.cColorBits = colourBits;
    d.cDepthBits = depthBits;
    return d;
}

}  // namespace testsupport
