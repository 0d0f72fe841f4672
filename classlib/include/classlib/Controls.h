// Window messages, creation parameters and mouse events of the class library's controls.
#pragma once

#include <cstdint>
#include <functional>

#include "classlib/System.h"
#include "platform/winapi.h"

// The old window system's message names, with those of winapi.h.
namespace winapi {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;

}  // namespace winapi

namespace winapi {

inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD CS_VREDRAW = 0x0001;
inline constexpr DWORD CS_HREDRAW = 0x0002;
inline constexpr DWORD CS_OWNDC = 0x0020;

}  // namespace winapi

namespace cls {

// A window message: the number in the first 32 bits, then the two parameters
// and the result the handler gives.
struct TMessage {
    winapi::UINT Msg;        // the message's number (WM_CREATE, ...)
    winapi::WPARAM WParam;   // its first parameter
    winapi::LPARAM LParam;   // its second parameter
    winapi::LRESULT Result;  // what the handler answers
};

// What a control's window is created with.
struct TCreateParams {
    winapi::DWORD Style = 0;             // the window's styles (WS_CHILD, ...)
    winapi::DWORD ExStyle = 0;           // its extended styles
    winapi::DWORD WindowClassStyle = 0;  // its class's styles (CS_OWNDC, ...)
    // The window's place and size in its parent.
    // @{
    int X = 0, Y = 0, Width = 0, Height = 0;
    // @}
};

// The mouse button of a press or release.
enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// The keys and mouse buttons held down during a mouse event, and a double click.
enum TShiftStateMember : std::uint8_t {
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble
};
// A set of TShiftStateMember: bit n is member n.
using TShiftState = std::uint8_t;

// The handlers of a mouse button's press or release and of a mouse move: the
// sender, the button, the keys and buttons held down, and the position in the
// control's logical pixels.
// @{
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// @}

// The states of a component (TCustomPanel::ComponentState).
enum TComponentStateMember : std::uint8_t {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning
};

}  // namespace cls
