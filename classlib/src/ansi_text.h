// Conversions between the system's 8-bit strings and Qt's text.
#pragma once

#include <QString>

#include "classlib/System.h"

namespace classlib {

// The text of `Text` up to its first zero byte, as a window-system string
// ends there. Bytes that form valid UTF-8 are read as UTF-8 (what the host's
// own messages and file names use); anything else is read byte for byte as
// Latin-1, so no byte is ever lost to a replacement character.
QString ToQString(const cls::AnsiString& Text);

// The UTF-8 bytes of `Text`.
cls::AnsiString ToAnsiString(const QString& Text);

}  // namespace classlib
