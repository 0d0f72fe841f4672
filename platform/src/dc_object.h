// The device-context entry of the handle table, shared by the context,
// palette and font code of the binding.
#pragma once

#include "handle_table.h"
#include "platform/platform.h"

namespace platform {

struct DeviceContextObject : HandleObject {
    DeviceContextObject() : HandleObject(HandleKind::DeviceContext) {}

    winapi::HWND window = 0;             // 0 for the screen or a device
    Device* device = nullptr;            // set for device contexts of CreateDeviceDC
    winapi::HPALETTE palette = nullptr;  // selected palette; null means the stock default

    // The font selected with SelectObject, kept as its description so that a
    // font object deleted after selection leaves the DC usable.
    winapi::HFONT fontHandle = nullptr;
    winapi::LOGFONTA font{};
    bool hasFont = false;
};

// Whether a device context of `window` is alive.
bool HasDeviceContext(winapi::HWND window);

}  // namespace platform
