// CreateFontIndirectA, GetObjectA, SelectObject and DeleteObject for fonts.
#include "font_object.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "font_ops.h"

using namespace winapi;

namespace platform::fonts {

LOGFONTA DefaultFont() {
    LOGFONTA font{};
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = 0x20;  // FF_SWISS: a sans-serif face
    return font;
}

LOGFONTA SelectedFont(const DeviceContextObject& dc) {
    return dc.hasFont ? dc.font : DefaultFont();
}

HFONT CreateFontIndirect(const LOGFONTA* font) {
    if (!font) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE handle = AddHandle(std::make_unique<FontObject>(*font));
    if (!handle) ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

int GetFontObject(HFONT font, int bytes, void* buffer) {
    auto* object = Find<FontObject>(font, HandleKind::Font);
    if (!object) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    constexpr int kSize = int(sizeof(LOGFONTA));
    // This test precedes the sign check, so a null buffer yields the full size even when `bytes`
    // is negative.
    if (!buffer || bytes == 0) return kSize;  // the size a full copy takes
    if (bytes < 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A shorter buffer gets a truncated copy: a request for 20 bytes copies the first 20, while
    // one above kSize copies just kSize.
    const int copied = std::min(bytes, kSize);
    std::memcpy(buffer, &object->font, std::size_t(copied));
    return copied;
}

HGDIOBJ SelectFont(HDC dc, HFONT font) {
    auto* context = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    auto* object = Find<FontObject>(font, HandleKind::Font);
    if (!context || !object) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HFONT previous = context->fontHandle;
    context->fontHandle = font;
    // The description is stored beside the handle and SelectedFont reads it without a handle
    // lookup, so deleting a selected font leaves the context's description in place.
    context->font = object->font;
    context->hasFont = true;
    return previous;
}

BOOL DeleteFont(HFONT font) {
    // RemoveHandle accepts a handle of any kind, so Find first confirms this is a font; otherwise
    // a device context could be destroyed here. RemoveHandle still fails if another thread removed
    // the handle in between.
    if (!Find<FontObject>(font, HandleKind::Font) || !RemoveHandle(font)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return 1;
}

}  // namespace platform::fonts
