// Font objects and glyph display lists; every binding's table points its font
// calls here. The glyph lists go into the context current on the calling
// thread, which the binding tells (`contextCurrent`).
#pragma once

#include "platform/winapi.h"

namespace platform::fonts {

winapi::HFONT CreateFontIndirect(const winapi::LOGFONTA* font);
// GetObjectA for a font handle: copies up to `bytes` of its LOGFONTA.
int GetFontObject(winapi::HFONT font, int bytes, void* buffer);
// SelectObject of a font into a DC: returns the font selected before (null if none).
winapi::HGDIOBJ SelectFont(winapi::HDC dc, winapi::HFONT font);
winapi::BOOL DeleteFont(winapi::HFONT font);
winapi::BOOL UseFontOutlines(bool contextCurrent, winapi::HDC dc, winapi::DWORD first,
                             winapi::DWORD count, winapi::DWORD listBase, winapi::FLOAT deviation,
                             winapi::FLOAT extrusion, int format,
                             winapi::GLYPHMETRICSFLOAT* metrics);
winapi::BOOL UseFontBitmaps(bool contextCurrent, winapi::HDC dc, winapi::DWORD first,
                            winapi::DWORD count, winapi::DWORD listBase);

}  // namespace platform::fonts
