// The one table of live window-system objects. Each handle is an entry that
// knows its kind; operations look a handle up with the kind they expect, so a
// handle of the wrong kind or one already freed is refused (ERROR_INVALID_HANDLE)
// instead of being followed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/winapi.h"

namespace platform {

enum class HandleKind { DeviceContext, RenderContext, Palette, Font, StockPalette };

// What an entry holds; each kind derives its own object from it.
class HandleObject {
public:
    explicit HandleObject(HandleKind kind) : kind_(kind) {}
    virtual ~HandleObject() = default;
    HandleKind kind() const { return kind_; }

private:
    HandleKind kind_;
};

// Takes ownership of `object` and returns its new handle.
winapi::HANDLE AddHandle(std::unique_ptr<HandleObject> object);

// The object of `handle` when it is live and of `kind`, else nullptr.
HandleObject* FindHandle(winapi::HANDLE handle, HandleKind kind);
template <typename T>
T* Find(winapi::HANDLE handle, HandleKind kind) {
    return static_cast<T*>(FindHandle(handle, kind));
}
// The kind of a live handle; false when `handle` is not live.
bool HandleKindOf(winapi::HANDLE handle, HandleKind* kind);

// Frees the entry and its object; false when `handle` is not live.
bool RemoveHandle(winapi::HANDLE handle);

// Calls `visit` for every live object of `kind` (used to find the device
// contexts of a window, and the surfaces).
void ForEachHandle(HandleKind kind,
                   const std::function<void(winapi::HANDLE, HandleObject*)>& visit);

// Every live entry, stock objects included.
std::size_t HandleCount();

}  // namespace platform
