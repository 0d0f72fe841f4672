// The class library's exception classes and its application error box.
#pragma once

#include <stdexcept>
#include <string>

#include "classlib/System.h"

namespace cls {

// The class library's exceptions: a message.
class Exception : public std::runtime_error {
public:
    // The exception and its message.
    // @{
    explicit Exception(const AnsiString& Message) : std::runtime_error(Message) {}
    AnsiString Message() const { return what(); }
    // @}
};

// Raised by the file writers and readers.
class EFCreateError : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
// Raised by the printer object.
class EPrinter : public Exception {
    using Exception::Exception;
};

}  // namespace cls
