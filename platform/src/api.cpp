// The free functions of winapi.h and of platform.h's host services: each
// forwards to the binding's table, or to the decorator a test installed over
// it. And the choice of the binding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "bindings.h"
#include "platform/backend.h"
#include "platform/testing.h"

using namespace winapi;

namespace platform {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
// What wglMakeCurrent made current on this thread; whichever binding or
// decorator answers, the answer is the same.
thread_local HDC currentDc = nullptr;
thread_local HGLRC currentContext = nullptr;
Decorator* installed = nullptr;
bool bindingChosen = false;
Binding chosenBinding = Binding::Glx;

constexpr std::string_view kNames[] = {
#define PLATFORM_OP_NAME(result, name, parameters, arguments, failure) #name,
    PLATFORM_OPERATIONS(PLATFORM_OP_NAME) PLATFORM_HOST_SERVICES(PLATFORM_OP_NAME)
#undef PLATFORM_OP_NAME
};
static_assert(std::size(kNames) == kCallCount);

}  // namespace

std::string_view NameOf(Op op) { return kNames[static_cast<std::size_t>(op)]; }

bool OpNamed(std::string_view name, Op* op) {
    for (std::size_t i = 0; i < kCallCount; ++i)
        if (kNames[i] == name) {
            *op = static_cast<Op>(i);
            return true;
        }
    return false;
}

Binding BindingFor(const char* toolkitPlatform) {
    const bool x11 = toolkitPlatform && std::strcmp(toolkitPlatform, "xcb") == 0;
    const Binding platformDefault = x11 ? Binding::Glx : Binding::Egl;
    // RENDERPORT_BINDING: "egl" or "glx"; unset or empty leaves the default.
    const char* asked = std::getenv("RENDERPORT_BINDING");
    if (asked == nullptr || *asked == '\0') return platformDefault;
    if (std::strcmp(asked, "egl") == 0) return Binding::Egl;
    if (std::strcmp(asked, "glx") == 0) return Binding::Glx;
    // Any other value is a mistake worth one line, kept on one line whatever
    // it holds.
    std::string shown(asked);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    std::fprintf(
        stderr,
        "RENDERPORT_BINDING=\"%s\" is neither \"egl\" nor \"glx\": using %s, the default on %s\n",
        shown.c_str(), platformDefault == Binding::Glx ? "GLX" : "EGL",
        toolkitPlatform != nullptr && *toolkitPlatform != '\0' ? toolkitPlatform : "this platform");
    return platformDefault;
}

void SelectBinding(Binding binding) {
    bindingChosen = true;
    chosenBinding = binding;
}

Binding SelectedBinding() {
    // Without a choice, what X11 gets.
    if (!bindingChosen) SelectBinding(BindingFor("xcb"));
    return chosenBinding;
}

const Table& BindingTable() { return SelectedBinding() == Binding::Egl ? EglTable() : GlxTable(); }

void InstallDecorator(Decorator* decorator) { installed = decorator; }

Decorator* InstalledDecorator() { return installed; }

Decorator::Decorator() : next_(installed) {}

namespace {

// The calls as they are made now: through the decorator installed, if any.
PassOn Calls() { return PassOn(installed); }

}  // namespace

#define PLATFORM_FORWARD(result, name, parameters, arguments, failure) \
    result name parameters { return platform::Calls().name arguments; }
PLATFORM_HOST_SERVICES(PLATFORM_FORWARD)

}  // namespace platform

namespace winapi {

DWORD GetLastError() { return platform::lastError; }
void SetLastError(DWORD code) { platform::lastError = code; }

PLATFORM_FORWARDED_OPERATIONS(PLATFORM_FORWARD)
#undef PLATFORM_FORWARD

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    const BOOL made = platform::Calls().wglMakeCurrent(dc, context);
    // A failure leaves nothing current; the null context releases.
    platform::currentContext = made ? context : nullptr;
    platform::currentDc = platform::currentContext ? dc : nullptr;
    return made;
}
BOOL wglDeleteContext(HGLRC context) {
    const BOOL deleted = platform::Calls().wglDeleteContext(context);
    // The current context is released as it goes.
    if (deleted && context == platform::currentContext) {
        platform::currentContext = nullptr;
        platform::currentDc = nullptr;
    }
    return deleted;
}
HGLRC wglGetCurrentContext() { return platform::currentContext; }
HDC wglGetCurrentDC() { return platform::currentDc; }

}  // namespace winapi

// The declarations users read (winapi.h, platform.h) have the signatures of
// the lists: a forwarder of another signature would be an overload of its own.
// NOLINTBEGIN(bugprone-macro-parentheses): the parts form a function type.
#define PLATFORM_DECLARED_IN(space, result, name, parameters)                   \
    static_assert(std::is_same_v<decltype(&space::name), result(*) parameters>, \
                  #name " is declared with the signature of its list entry");
#define PLATFORM_DECLARED_IN_WINAPI(result, name, parameters, arguments, failure) \
    PLATFORM_DECLARED_IN(winapi, result, name, parameters)
#define PLATFORM_DECLARED_IN_PLATFORM(result, name, parameters, arguments, failure) \
    PLATFORM_DECLARED_IN(platform, result, name, parameters)
PLATFORM_OPERATIONS(PLATFORM_DECLARED_IN_WINAPI)
namespace platform {
PLATFORM_HOST_SERVICES(PLATFORM_DECLARED_IN_PLATFORM)
}  // namespace platform
#undef PLATFORM_DECLARED_IN_PLATFORM
#undef PLATFORM_DECLARED_IN_WINAPI
#undef PLATFORM_DECLARED_IN
// NOLINTEND(bugprone-macro-parentheses)
