// The main of every test program: the application object on the test display.
#include <gtest/gtest.h>

#include "classlib/Forms.h"
#include "qt_workarounds/wayland_exit_deadlock.h"

using namespace cls;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // The leak check at exit is skipped with the teardown on Wayland; the
    // same EGL binding runs with it on X11 (RENDERPORT_BINDING=egl).
    classlib::EndBeforeWaylandTeardown(result);
    return result;
}
