// Running the program's handlers. An exception that escapes a handler is
// caught where the project's own code called it and shown once in the
// application's error box; it never unwinds through the toolkit's code,
// which is built without unwinding clean-ups and would leak its objects.
// TApplication::notify keeps a catch of its own as the last resort.
#pragma once

#include <utility>

namespace cls {

// Shows the exception now being handled in the error box: its message, or
// "Unknown exception" for one that is no std::exception. Only valid inside a
// catch block. Never throws.
void ShowHandlerException() noexcept;

// Runs Handler. Returns false when an exception escaped it (shown by then):
// the operation that called the handler stops there, the program goes on.
// Nested calls catch innermost, so each exception is shown once.
template <typename F>
bool InvokeHandler(F&& Handler) noexcept {
    try {
        std::forward<F>(Handler)();
        return true;
    } catch (...) {
        ShowHandlerException();
        return false;
    }
}

// Handler wrapped for a signal connection (menu commands, timers): the slot
// that the toolkit calls runs it through InvokeHandler. The signal's
// arguments are dropped.
template <typename F>
auto Guarded(F Handler) {
    return [Handler = std::move(Handler)]() { InvokeHandler(Handler); };
}

}  // namespace cls
