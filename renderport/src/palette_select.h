// Flags of the palette and repaint calls, named for what they ask.
#pragma once

#include "platform/winapi.h"

using namespace winapi;

namespace renderport {

// SelectPalette's force-background argument.
inline constexpr BOOL kSelectAsForeground = 0;
inline constexpr BOOL kSelectAsBackground = 1;
// InvalidateRect's erase argument.
inline constexpr BOOL kEraseBackground = 1;

}  // namespace renderport
