// Closing a top-level window on Wayland only once the compositor has answered
// its last frame.
#pragma once

class QObject;

namespace classlib {

// Qt 6.4's Wayland client destroys a window's pending frame callback when the
// window is hidden (QWaylandWindow::reset), and the compositor's "done" for
// it is handled on Qt's frame-event thread, which destroys the same callback
// and then touches the window, neither under a lock. A window closed right
// after a repaint can therefore meet its "done" half handled: the callback
// is destroyed twice (libwayland's "proxy->refcount > 0" assertion) or the
// thread calls into the deleted window.
//
// Before Receiver, a visible top-level widget or window on Wayland, handles
// its close event, this waits (no longer than Qt waits for a frame callback)
// until Qt has handled the last "done": it asks for update requests, which
// that Qt delivers only when no frame callback is pending, and takes them. Only
// queued calls run meanwhile, no paints, so no new frame is committed before
// the window goes. (A window hidden without a close event is not covered.)
//
// Returns whether an update request was taken; a window that stays open
// then gets a new one (see RestoreUpdateRequest). Anything else is left
// alone: it returns false.
bool WaitForFrameCallbackBeforeClose(QObject* Receiver);

// Asks again for the update request that WaitForFrameCallbackBeforeClose
// took, when Receiver's window is still visible (its close was refused).
void RestoreUpdateRequest(QObject* Receiver);

}  // namespace classlib
