// Reading the OpenGL extension string.
#pragma once

#include "classlib/System.h"

namespace renderport {

// Whether `Name` (up to its first zero byte) is one whole token of the
// space-separated list `Extensions`, byte for byte. False for a null list.
// QueryOpenGLExtention applies it to the current context's extension string.
bool ExtensionStringHasToken(const char* Extensions, const cls::AnsiString& Name);

}  // namespace renderport
