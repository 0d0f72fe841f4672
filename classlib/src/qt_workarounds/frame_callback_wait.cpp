#include "frame_callback_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "classlib/ExtCtrls.h"

using namespace cls;

namespace classlib {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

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

bool HoldsPanel(QWidget* Window) {
    return qobject_cast<TCustomPanel*>(Window) != nullptr ||
           Window->findChild<TCustomPanel*>() != nullptr;
}

// Takes the window's update requests while it waits, and keeps it from
// committing a frame meanwhile: an update request or an expose would paint
// the window and leave a new frame callback pending.
class FrameHold : public QObject {
public:
    FrameHold(QWidget* widget, QWindow* window) : widget_(widget), window_(window) {
        widget_->installEventFilter(this);
        window_->installEventFilter(this);
    }
    ~FrameHold() override {
        widget_->removeEventFilter(this);
        window_->removeEventFilter(this);
    }
    bool taken = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::UpdateRequest) {
            if (Watched == window_) taken = true;
            return true;
        }
        return Watched == window_ && Event->type() == QEvent::Expose;
    }

private:
    QWidget* widget_;
    QWindow* window_;
};

// Wakes the thread's event dispatcher once the deadline passes, unless it
// is let go first, so that waiting for events ends in time without a timer
// (timers run the program's code, which must not paint the window now).
class DeadlineWake {
public:
    explicit DeadlineWake(int timeoutMs)
        : dispatcher_(QAbstractEventDispatcher::instance()), waker_([this, timeoutMs] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return released_; }))
                  dispatcher_->wakeUp();
          }) {}
    ~DeadlineWake() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        done_.notify_one();
        waker_.join();
    }
    DeadlineWake(const DeadlineWake&) = delete;
    DeadlineWake& operator=(const DeadlineWake&) = delete;

private:
    QAbstractEventDispatcher* dispatcher_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool released_ = false;
    std::thread waker_;
};

// Waits until Qt hands Window an update request, which that Qt does only
// when no frame callback is pending, from a queued call: either at once or
// from its handling of the compositor's "done". A call queued by the handling
// of an older frame, before the last repaint, may hand over the first
// request with the last frame still pending: the second round's request is
// answered by the last frame. Returns whether a request was taken.
bool WaitForLastFrameCallback(QWidget* Widget, QWindow* Window) {
    const int timeout = FrameCallbackTimeoutMs();
    const QDeadlineTimer deadline(timeout);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) return false;
    FrameHold hold(Widget, Window);
    DeadlineWake wake(timeout);
    // No input, no timers and no socket reads run meanwhile: only posted
    // events (Qt's queued calls among them) and the window system's own.
    const QEventLoop::ProcessEventsFlags flags =
        QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents |
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    for (int round = 0; round < 2 && !deadline.hasExpired(); ++round) {
        hold.taken = false;
        Window->requestUpdate();
        while (!hold.taken && !deadline.hasExpired()) dispatcher->processEvents(flags);
    }
    return hold.taken;
}

// The top-level widget whose window Window is.
QWidget* WidgetOf(QWindow* Window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == Window) return widget;
    return nullptr;
}

// Watches the top-level widgets of panels and their windows: a close the
// program asks for reaches the widget, one the compositor or a widget's
// destruction asks for reaches its window first.
class CloseWait : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Close) return false;
        QWidget* widget = nullptr;
        if (Watched->isWidgetType())
            widget = static_cast<QWidget*>(Watched);
        else if (Watched->isWindowType())
            widget = WidgetOf(static_cast<QWindow*>(Watched));
        if (widget == nullptr || !widget->isWindow()) return false;
        QWindow* window = widget->windowHandle();
        // Qt takes a window whose frame callback is late for hidden, and
        // then hands it no update request: its compositor has stopped
        // answering.
        if (window == nullptr || window->handle() == nullptr || !window->isExposed() ||
            !HoldsPanel(widget))
            return false;
        if (WaitForLastFrameCallback(widget, window)) {
            // A window whose close is refused gets back the request it lost.
            const QPointer<QWindow> kept(window);
            QMetaObject::invokeMethod(
                this,
                [kept] {
                    if (kept && kept->isVisible()) kept->requestUpdate();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

void WaitForFrameCallbackOnClose(QWidget* Panel) {
    if (!OnWayland() || QCoreApplication::instance() == nullptr) return;
    // One filter per application object, gone with it.
    static QPointer<CloseWait> wait;
    if (wait.isNull()) wait = new CloseWait(QCoreApplication::instance());
    // Installing it again on the same object only moves it to the front.
    QWidget* window = Panel->window();
    window->installEventFilter(wait);
    if (QWindow* handle = window->windowHandle()) handle->installEventFilter(wait);
}

#else

void WaitForFrameCallbackOnClose(QWidget*) {}

#endif

}  // namespace classlib
