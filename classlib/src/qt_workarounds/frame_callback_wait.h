// Qt 6.4's Wayland client races its own frame-event thread when a window
// that has just repainted is hidden.
//
// What goes wrong: hiding a window destroys its pending frame callback
// (QWaylandWindow::reset), while the compositor's "done" for that callback is
// handled on Qt's frame-event thread, which destroys the same callback and
// then touches the window, neither under a lock. A window closed right after
// a repaint can meet its "done" half handled: the callback is destroyed twice
// (libwayland's "proxy->refcount > 0" assertion) or the thread calls into the
// deleted window.
//
// Seen on: Qt 6.4.2 (Debian 12) with weston 10. The test
// wayland:ClosingAWindowWithoutAPanelRightAfterARepaintShowsTheRace shows it
// (windows that hold no panel are not covered); the one with panels shows the
// wait prevents it.
#pragma once

#include <QtGlobal>

class QWidget;

namespace classlib {

// Makes the top-level window of Panel wait, before it handles a close event,
// until Qt has handled the compositor's answer to its last frame (no longer
// than Qt itself waits for one). Only on Wayland; a window that no longer
// holds a panel when it closes is left alone. Called as a panel is shown;
// any number of times.
void WaitForFrameCallbackOnClose(QWidget* Panel);

}  // namespace classlib
