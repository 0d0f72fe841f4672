// How the panel tells the user that a window-system call failed.
#pragma once

#include <string>

#include "classlib/Dialogs.h"
#include "platform/winapi.h"

namespace renderport {

// Shows `Label` (the failing call's name ending in a colon) immediately
// followed by the decimal last-error code, read as a signed 32-bit value. Call
// it right after the failing call, before anything can change the code.
inline void ShowFailureWithCode(const char* Label) {
    const auto code = static_cast<std::int32_t>(winapi::GetLastError());
    cls::ShowMessage(cls::AnsiString(Label) + std::to_string(code));
}

}  // namespace renderport
