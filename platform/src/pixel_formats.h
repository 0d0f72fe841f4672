// The pixel formats of the screen: its GLX framebuffer configurations that can
// draw to a window and have an X visual, numbered from 1 in the order the
// server lists them, each with the descriptor that DescribePixelFormat reports.
//
// Which configurations are formats is settled on first use; the rest of a
// descriptor is read only when asked for (each attribute read walks the GL
// library's list of configurations), and in full before the connection ends.
#pragma once

#include <GL/glx.h>

#include "format_choice.h"
#include "platform/winapi.h"

namespace platform {

struct PixelFormat : FormatTraits {
    GLXFBConfig config = nullptr;
    XVisualInfo visual{};  // of the configuration; the surface is made with it
    unsigned known = 0;    // the aspects read so far, one bit per FormatAspect
};

// How many formats the connection's default screen has; 0 when there is no X
// server or no GLX 1.3.
int PixelFormatCount();

// The format numbered `index` (from 1), described in full, or nullptr when
// there is none.
const PixelFormat* PixelFormatAt(int index);

// The number of the format that best matches `request` (ChooseFormatAmong's
// rule), 0 when none does.
int ChoosePixelFormatFor(const winapi::PIXELFORMATDESCRIPTOR& request,
                         const FormatExtras& extras = {});

// Reads whatever is still unread of every format. Done while the connection
// is still open, before it ends, so that the answers stay the same after.
void DescribeAllPixelFormats();

}  // namespace platform
