// The font operations of every backend, carried out by platform::fonts.
#include "font_ops.h"
#include "object_backend.h"

using namespace winapi;

namespace platform {

// The new font is used through SelectObject, GetObjectA and DeleteObject, which send handles of
// kind Font back to platform::fonts.
HFONT ObjectBackend::CreateFontIndirectA(const LOGFONTA* font) {
    return fonts::CreateFontIndirect(font);
}

// Only the binding can tell whether its context is current, so the hook's answer is passed along
// with the caller's arguments.
BOOL ObjectBackend::wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase,
                                        FLOAT deviation, FLOAT extrusion, int format,
                                        GLYPHMETRICSFLOAT* metrics) {
    return fonts::UseFontOutlines(HasCurrentContext(), dc, first, count, listBase, deviation,
                                  extrusion, format, metrics);
}

// HasCurrentContext is asked afresh on each call, since its answer holds only for the calling
// thread.
BOOL ObjectBackend::wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    return fonts::UseFontBitmaps(HasCurrentContext(), dc, first, count, listBase);
}

}  // namespace platform
