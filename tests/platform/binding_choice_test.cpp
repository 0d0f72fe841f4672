// Which binding a toolkit platform gets, and what RENDERPORT_BINDING changes:
// a value the binding does not know is named on standard error in one line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

// What `run` writes to standard error (file descriptor 2).
template <typename Run>
std::string StandardErrorOf(Run run) {
    QTemporaryFile capture;
    if (!capture.open()) return "(no capture file)";
    std::fflush(stderr);
    const int saved = dup(2);
    // Descriptor 2 now shares the capture file's offset, so whatever run writes also moves the
    // position that capture would read from; hence the seek to 0 before reading.
    dup2(capture.handle(), 2);
    run();
    // Text still buffered in stderr has to reach the file before descriptor 2 points back, or it
    // would show up on the real standard error and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    capture.seek(0);
    return capture.readAll().toStdString();
}

struct BindingCase {
    const char* value;  // RENDERPORT_BINDING, nullptr: unset
    const char* toolkitPlatform;
    platform::Binding expected;
    const char* line;  // on standard error, "" for none
};

TEST(BindingChoice, FollowsThePlatformAndTheEnvironmentAndNamesAnUnknownValue) {
    using platform::Binding;
    // An empty value counts as unset and prints nothing, while the match is case-sensitive, so
    // "EGL" is unknown. Unknown values fall back to the platform's default. The newline in the
    // last value is reported as a question mark, which keeps the message on one line.
    const BindingCase cases[] = {
        {nullptr, "xcb", Binding::Glx, ""},
        {nullptr, "wayland", Binding::Egl, ""},
        {"", "xcb", Binding::Glx, ""},
        {"egl", "xcb", Binding::Egl, ""},
        {"glx", "wayland", Binding::Glx, ""},
        {"garbage", "xcb", Binding::Glx,
         "RENDERPORT_BINDING=\"garbage\" is neither \"egl\" nor \"glx\": using GLX, the default "
         "on xcb\n"},
        {"EGL", "wayland", Binding::Egl,
         "RENDERPORT_BINDING=\"EGL\" is neither \"egl\" nor \"glx\": using EGL, the default on "
         "wayland\n"},
        {"glx\nx", nullptr, Binding::Egl,
         "RENDERPORT_BINDING=\"glx?x\" is neither \"egl\" nor \"glx\": using EGL, the default on "
         "this platform\n"},
    };
    const char* before = getenv("RENDERPORT_BINDING");
    // A copy, since the pointer from getenv need not keep the old value once the loop calls setenv
    // or unsetenv.
    const std::string saved = before != nullptr ? before : "";
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "(unset)") + " on " +
                     (c.toolkitPlatform != nullptr ? c.toolkitPlatform : "(none)"));
        if (c.value != nullptr)
            setenv("RENDERPORT_BINDING", c.value, 1);
        else
            unsetenv("RENDERPORT_BINDING");
        Binding chosen{};
        EXPECT_EQ(StandardErrorOf([&] { chosen = platform::BindingFor(c.toolkitPlatform); }),
                  c.line);
        EXPECT_EQ(chosen, c.expected);
    }
    if (before != nullptr)
        setenv("RENDERPORT_BINDING", saved.c_str(), 1);
    else
        unsetenv("RENDERPORT_BINDING");
}

}  // namespace
