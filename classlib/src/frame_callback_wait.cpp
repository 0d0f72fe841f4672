#include "frame_callback_wait.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace classlib {
namespace {

bool OnWayland() {
    static const bool wayland =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

// How long Qt waits for a frame callback before it takes the window for
// hidden (its default, or QT_WAYLAND_FRAME_CALLBACK_TIMEOUT). A compositor
// may hold a frame's answer back until it next repaints, which can be never
// (seen with weston now and then); closing waits no longer than Qt would.
int FrameCallbackTimeoutMs() {
    bool set = false;
    const int timeout = qEnvironmentVariableIntValue("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", &set);
    return set && timeout > 0 ? timeout : 100;
}

// The QWindow of Receiver, a window widget or a window; else null.
QWindow* WindowOf(QObject* Receiver) {
    if (Receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(Receiver);
        return widget->isWindow() ? widget->windowHandle() : nullptr;
    }
    return Receiver->isWindowType() ? static_cast<QWindow*>(Receiver) : nullptr;
}

// The shown top-level QWindow a close event for Receiver hides.
QWindow* ClosingWindow(QObject* Receiver) {
    QWindow* window = WindowOf(Receiver);
    if (window == nullptr || window->parent() != nullptr || window->handle() == nullptr)
        return nullptr;
    // Qt takes a window whose frame callback is late for hidden, and then
    // hands it no update request: its compositor has stopped answering.
    return window->isExposed() ? window : nullptr;
}

class UpdateRequestTaker : public QObject {
public:
    bool taken = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::UpdateRequest) return false;
        taken = true;
        return true;  // painting it would commit a new frame
    }
};

}  // namespace

bool WaitForFrameCallbackBeforeClose(QObject* Receiver) {
    if (!OnWayland()) return false;
    QWindow* window = ClosingWindow(Receiver);
    if (window == nullptr) return false;
    UpdateRequestTaker taker;
    window->installEventFilter(&taker);
    // Qt hands a request over from a queued call, either at once (no frame
    // callback pending) or from its frame-callback handling; the compositor
    // answers within a frame. A call queued by the handling of an older
    // frame, before the last repaint, may hand over the first request with
    // the last frame still pending: it runs with the first round, and the
    // second round's request is answered by the last frame.
    static const int timeout = FrameCallbackTimeoutMs();
    const QDeadlineTimer deadline(timeout);
    for (int round = 0; round < 2 && !deadline.hasExpired(); ++round) {
        taker.taken = false;
        window->requestUpdate();
        while (!taker.taken && !deadline.hasExpired()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (!taker.taken) QThread::usleep(500);
        }
    }
    window->removeEventFilter(&taker);
    return taker.taken;
}

void RestoreUpdateRequest(QObject* Receiver) {
    QWindow* window = WindowOf(Receiver);
    if (window != nullptr && window->isVisible()) window->requestUpdate();
}

}  // namespace classlib
