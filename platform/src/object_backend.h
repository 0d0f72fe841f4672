// The part of every real backend that works on the handle table's records
// alone and means the same on every binding: palettes as records, stock
// objects, object deletion and selection, fonts and their glyph lists (drawn
// with whatever context the binding made current), device contexts of
// devices the binding does not draw on (printers) and drawing on them.
// Definitions: object_backend_fonts.cpp, x11_backend_palette.cpp (records
// beside the X colormap code that realises them), x11_backend_dc.cpp.
#pragma once

#include "platform/backend.h"

namespace platform {

class ObjectBackend : public Backend {
public:
    HPALETTE CreatePalette(const LOGPALETTE* palette) override;
    HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) override;
    HGDIOBJ GetStockObject(int index) override;
    BOOL DeleteObject(HGDIOBJ object) override;

    HFONT CreateFontIndirectA(const LOGFONTA* font) override;
    int GetObjectA(HGDIOBJ object, int bytes, void* buffer) override;
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
    BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                             FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) override;
    BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) override;

    int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                      int ySrc, int srcWidth, int srcHeight, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override;
    HDC CreateDeviceDC(Device* device) override;
    BOOL DeleteDeviceDC(HDC dc) override;
};

// Sets the calling thread's last-error code and returns `result`: the one
// way a backend reports a failure.
template <typename T>
T Fail(DWORD code, T result) {
    ::SetLastError(code);
    return result;
}

}  // namespace platform
