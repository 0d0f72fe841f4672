// The tables of the two bindings (platform/backend.h): GLX on X11, EGL.
#pragma once

#include "platform/backend.h"

namespace platform {

const Table& GlxTable();
const Table& EglTable();

}  // namespace platform
