// The panel's private state as tests and benchmarks look at it: the handles
// that bind OpenGL to its window, the codes that mirror PixelType and
// Font3D_Format, the default font records, and the palette construction run
// on its own.
#pragma once

#include <cstdint>

#include "renderport/RenderPort.h"

class TRenderPortTestPeer {
public:
    static winapi::HDC WindowDC(const TRenderPort& Panel) { return Panel.FWindowDC; }
    static winapi::HGLRC RenderContext(const TRenderPort& Panel) { return Panel.FRenderContext; }
    static winapi::HPALETTE GLPalette(const TRenderPort& Panel) { return Panel.FGLPalette; }
    static bool DoubleBuffer(const TRenderPort& Panel) { return Panel.FDoubleBuffer; }
    static std::uint8_t PixelTypeCode(const TRenderPort& Panel) { return Panel.FPixelTypeCode; }
    static std::int32_t WGLFontFormat(const TRenderPort& Panel) { return Panel.FWGLFontFormat; }
    static OpenGLFont3D* Font3D(const TRenderPort& Panel) { return Panel.FFont3D; }
    static OpenGLFont2D* Font2D(const TRenderPort& Panel) { return Panel.FFont2D; }
    static bool ConstructPalette(TRenderPort& Panel,
                                 const winapi::PIXELFORMATDESCRIPTOR& Descriptor) {
        return Panel.ConstructPalette(Descriptor);
    }
};
