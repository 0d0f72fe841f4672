// The main of every test program: the application object on the test display.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "classlib/Forms.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt 6.4's Wayland platform now and then deadlocks as the application
        // object goes: its display waits for its event thread, which waits in
        // wl_display_read_events for a reader that never reads. The binding is
        // shut down and the process ends here instead. The leak check at exit
        // is skipped with the teardown; the same EGL binding runs with it on
        // X11 (RENDERPORT_BINDING=egl).
        platform::Shutdown();
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
