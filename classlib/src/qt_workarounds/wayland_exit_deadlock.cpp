/*
 * Ends the process early on Wayland under Qt before 6.5.
 */
#include "wayland_exit_deadlock.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace classlib {

void EndBeforeWaylandTeardown(int Result) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    platform::Shutdown();
    // _Exit need not flush C streams, so buffered output goes out first.
    std::fflush(nullptr);
    std::_Exit(Result);
#else
    (void)Result;
#endif
}

}  // namespace classlib
