// Flags of the palette and repaint calls, named for what they ask.
#pragma once

#include "platform/winapi.h"

namespace renderport {

// SelectPalette's force-background argument.
inline constexpr winapi::BOOL kSelectAsForeground = 0;
inline constexpr winapi::BOOL kSelectAsBackground = 1;
// InvalidateRect's erase argument.
inline constexpr winapi::BOOL kEraseBackground = 1;

}  // namespace renderport
