// Hosting the program's own forms inside a benchmark: the MDI frame made the
// way the program makes it, scene windows opened as File, New opens them, and
// a record of the frames each window draws. Used by the scene frame, many
// windows and memory benchmarks, so that all of them measure the real forms.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

#include "MDI_Child.h"
#include "MDI_Main.h"
#include "classlib/Forms.h"
#include "startup.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Lets events run for `ms` milliseconds.
inline void RunEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs events until `done` holds or `ms` milliseconds have passed; whether it held.
template <typename Predicate>
bool RunEventsUntil(Predicate done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One scene window and the frames it has drawn: every paint, and the times at
// which its animation timer's ticks finished (each tick repaints at once).
struct SceneWindow {
    TChild* form = nullptr;
    long paints = 0;
    std::vector<Clock::time_point> ticks;
    bool recordTicks = false;
};

// The frame and its scene windows, made in the program's order: the frame
// first (it becomes Main_Form), then the first scene window, then further
// windows as its File, New command makes them.
class SceneHost {
public:
    SceneHost() {
        KeepLargeBlocksMapped();
        LoadApplicationIcon();
        SubstituteDesignFonts();
        frame_.reset(new TMain_Form(qApp));
        Main_Form = frame_.get();
    }
    ~SceneHost() {
        windows_.clear();
        // The frame's client area owns the scene windows made by New.
        frame_.reset();
        Main_Form = nullptr;
        Child = nullptr;
        QCoreApplication::processEvents();
    }
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    TMain_Form& frame() { return *frame_; }
    std::vector<std::unique_ptr<SceneWindow>>& windows() { return windows_; }

    // Opens one more scene window (the first as the program's start-up does,
    // the others through File, New) and starts recording its frames.
    SceneWindow& Open() {
        const std::size_t before = ClientArea().subWindowList().size();
        if (windows_.empty() && Child == nullptr) {
            Child = new TChild(frame_.get());
        } else {
            frame_->New1Click(nullptr);
        }
        const auto list = ClientArea().subWindowList(QMdiArea::CreationOrder);
        auto window = std::make_unique<SceneWindow>();
        if (list.size() > static_cast<qsizetype>(before))
            window->form = qobject_cast<TChild*>(list.back()->widget());
        if (window->form != nullptr) Record(*window);
        windows_.push_back(std::move(window));
        return *windows_.back();
    }

    // Shows the frame and waits until every window has drawn at least once.
    bool ShowAndWaitForFrames(int ms = 20000) {
        frame_->show();
        return WaitForFrames(ms);
    }

    bool WaitForFrames(int ms = 20000) {
        return RunEventsUntil(
            [&] {
                for (auto& w : windows_)
                    if (w->form == nullptr || w->paints == 0) return false;
                return true;
            },
            ms);
    }

    // Makes the frame cover the screen and lays the scene windows out left to
    // right, top to bottom at their designed size; where the client area has
    // no room left they overlap, stepping from its top-left corner. (A panel
    // the client area does not show at all is never painted.) Returns how many
    // windows overlap others.
    int LayOut() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (frame_->geometry() != screen || !frame_->isVisible()) {
            frame_->setGeometry(screen);
            frame_->show();
            RunEventsFor(200);
        }
        const QSize area = ClientArea().viewport()->size();
        int x = 0, y = 0, overlapped = 0;
        for (auto& w : windows_) {
            if (w->form == nullptr) continue;
            QMdiSubWindow* window = w->form->MDIWindow();
            const QSize size = window->size();
            if (x > 0 && x + size.width() > area.width()) {
                x = 0;
                y += size.height();
            }
            if (y > 0 && y + size.height() > area.height()) {
                const int step = overlapped++ % 12;
                window->move(step * 24, step * 24);
                continue;
            }
            window->move(x, y);
            x += size.width();
        }
        return overlapped;
    }

    QMdiArea& ClientArea() { return *qobject_cast<QMdiArea*>(frame_->centralWidget()); }

private:
    static void Record(SceneWindow& window) {
        TRenderPort* panel = window.form->RenderPort1;
        cls::TNotifyEvent paint = panel->OnPaint;
        SceneWindow* w = &window;
        panel->OnPaint = [paint, w](cls::TObject* Sender) {
            paint(Sender);
            ++w->paints;
        };
        // Connected after the form's own handler, so this runs once the tick's
        // repaint (and its swap) is done.
        QObject::connect(window.form->Timer1, &QTimer::timeout, window.form, [w] {
            if (w->recordTicks) w->ticks.push_back(Clock::now());
        });
    }

    std::unique_ptr<TMain_Form> frame_;
    std::vector<std::unique_ptr<SceneWindow>> windows_;
};

}  // namespace bench
