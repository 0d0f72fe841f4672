// The pixel formats of the screen: its GLX framebuffer configurations that can
// draw to a window and have an X visual, numbered from 1 in the order the
// server lists them, each with the descriptor that DescribePixelFormat reports.
#pragma once

#include <GL/glx.h>

#include <vector>

#include "platform/winapi.h"

using namespace winapi;

namespace platform {

struct PixelFormat {
    GLXFBConfig config = nullptr;
    XVisualInfo visual{};            // of the configuration; the surface is made with it
    PIXELFORMATDESCRIPTOR descriptor{};
    // What the descriptor cannot tell but choosing weighs.
    int samples = 0;
    bool caveat = false;             // a slow or non-conformant configuration
    bool nativeDepth = false;        // the visual has the screen's default depth
};

// The formats of the connection's default screen, read once; empty when there
// is no X server or no GLX 1.3.
const std::vector<PixelFormat>& PixelFormats();

// The format numbered `index` (from 1), or nullptr when there is none.
const PixelFormat* PixelFormatAt(int index);

// The number (from 1) of the format of `formats` that best matches `request`,
// 0 when none meets its requirements. See pixel_format_choice.cpp for the rule.
int ChooseFormat(const std::vector<PixelFormat>& formats, const PIXELFORMATDESCRIPTOR& request);

}  // namespace platform
