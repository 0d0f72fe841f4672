// The error box for an exception caught at a handler's boundary.
#include "classlib/Handlers.h"

#include <exception>

#include "classlib/Dialogs.h"

using namespace cls;

namespace {

void showText(const char* Text) noexcept {
    try {
        ShowErrorBox(Text);
    } catch (...) {
        // The box itself failed; there is no one left to tell.
    }
}

}  // namespace

void cls::ShowHandlerException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        showText(error.what());
    } catch (...) {
        showText("Unknown exception");
    }
}
