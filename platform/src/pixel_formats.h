// The pixel formats of the screen: its GLX framebuffer configurations that can
// draw to a window and have an X visual, numbered from 1 in the order the
// server lists them, each with the descriptor that DescribePixelFormat reports.
#pragma once

#include <GL/glx.h>

#include <vector>

#include "format_choice.h"
#include "platform/winapi.h"

using namespace winapi;

namespace platform {

struct PixelFormat : FormatTraits {
    GLXFBConfig config = nullptr;
    XVisualInfo visual{};            // of the configuration; the surface is made with it
};

// The formats of the connection's default screen, read once; empty when there
// is no X server or no GLX 1.3.
const std::vector<PixelFormat>& PixelFormats();

// The format numbered `index` (from 1), or nullptr when there is none.
const PixelFormat* PixelFormatAt(int index);

}  // namespace platform
