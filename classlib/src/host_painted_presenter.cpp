// The host-painted presenter: under a binding whose frames the host paints
// (EGL: platform::HostPaintsFrames) the panel has no native window. Its window
// is an identifier of its own, made when the panel is first shown or asked
// for its handle and anew on reparenting; the binding draws on a surface
// that is never shown, and the panel paints the frame on show through Qt, so
// that Qt clips, stacks, scales and grabs it like any widget.
//
// The frame on show changes as on a window system: a paint runs Paint (the
// owner's OnPaint and its swap) and shows what it left; a swap from outside
// a paint is shown at once, and drawing on a single buffer or the front
// buffer outside a paint by the next event-loop turn, both without running
// Paint again.
#include <QEvent>
#include <QMetaObject>
#include <unordered_map>
#include <utility>

#include "classlib/Handlers.h"
#include "custom_panel_private.h"
#include "platform/platform.h"

using namespace cls;
using namespace winapi;

namespace classlib {
namespace {

class HostPaintedPresenter;

// The panels with a window of their own identifier, for the binding's repaint
// requests.
std::unordered_map<HWND, HostPaintedPresenter*>& HostPaintedPanels() {
    static auto* panels = new std::unordered_map<HWND, HostPaintedPresenter*>;
    return *panels;
}

HWND NewHostWindowId() {
    static HWND next = 0x40000000ul;
    return next++;
}

// Paints of host-painted panels in progress: a swapped frame is not shown by
// a nested synchronous repaint then, but at the next event-loop turn.
int paintsUnderWay = 0;

// Clears a flag when it goes.
struct Raised {
    bool& flag;
    ~Raised() { flag = false; }
};

class HostPaintedPresenter final : public PanelPresenter {
public:
    explicit HostPaintedPresenter(TCustomPanelPrivate& Panel) : PanelPresenter(Panel) {
        platform::SetRepaintHandler(&HostPaintedPresenter::repaintRequested);
    }

    HWND handle() override {
        if (d.window != 0) return d.window;
        if (d.destroying != 0) return d.destroying;
        // CreateParams runs before the window exists, as for a native one.
        InvokeHandler([this] {
            d.prepareParams();
            if (d.window == 0) d.windowCreated(NewHostWindowId());
        });
        return d.window;
    }

    bool handleAllocated() const override { return d.window != 0; }

    bool paintsThroughQt() const override { return true; }

    bool event(QEvent* Event) override {
        if (Event->type() != QEvent::ParentChange) return d.baseEvent(Event);
        // A reparented panel gets a new window, as the native one would: its
        // pixel format and context are made anew from the values of then.
        const bool handled = d.baseEvent(Event);
        InvokeHandler([this] {
            if (d.window == 0) return;
            d.windowDestroyed();
            const QWidget* parent = d.q.parentWidget();
            if (parent != nullptr && parent->isVisible()) d.q.Handle();
        });
        return handled;
    }

    void windowMade(HWND Window) override {
        HostPaintedPanels()[Window] = this;
        platform::SetSurfaceSize(Window, d.q.DeviceWidth(), d.q.DeviceHeight());
    }

    void windowGone(HWND Window) override {
        framePainted_ = false;
        HostPaintedPanels().erase(Window);
        platform::WindowGone(Window);
    }

    void paint() override {
        ++paintsUnderWay;
        struct Counted {
            ~Counted() { --paintsUnderWay; }
        } counted;
        if (d.window == 0) d.q.Handle();
        // A frame swapped or drawn outside a paint is shown as it is, as a
        // window system shows it; any other paint paints anew.
        platform::FrameView frame;
        const bool frameOnly = presentingOnly_ && framePainted_ && !invalidated_ && d.window != 0 &&
                               platform::ShownFrame(d.window, &frame) &&
                               frame.width == d.q.DeviceWidth() &&
                               frame.height == d.q.DeviceHeight();
        invalidated_ = false;
        if (!frameOnly) {
            // Swaps during the paint hand over the frame painted below.
            const Raised painting{painting_ = true};
            d.paintWindow();
            framePainted_ = d.window != 0;
        }
        d.paintShownFrame();
    }

    QImage shownFrame() override {
        platform::FrameView frame;
        if (d.window == 0 || !platform::ShownFrame(d.window, &frame)) return QImage();
        // A copy: the view is valid only until the binding's next call.
        return QImage(frame.rgba, frame.width, frame.height, qsizetype{frame.width} * 4,
                      QImage::Format_RGBA8888)
            .copy();
    }

    void invalidated() override { invalidated_ = true; }

private:
    static void repaintRequested(HWND Window, platform::FrameChange Change) {
        const auto found = HostPaintedPanels().find(Window);
        if (found == HostPaintedPanels().end() || found->second->painting_) return;
        HostPaintedPresenter& panel = *found->second;
        switch (Change) {
            case platform::FrameChange::Invalidated: panel.d.q.Invalidate(); break;
            case platform::FrameChange::Swapped:
                if (paintsUnderWay == 0)
                    panel.presentFrame();
                else
                    panel.presentLater();
                break;
            case platform::FrameChange::Drawing: panel.presentLater(); break;
        }
    }

    // Shows the frame on show again without painting anew.
    void presentFrame() {
        // Before its first paint the panel has no frame of its own to show;
        // the paint to come shows it, as it does one Invalidate asked for.
        if (d.window == 0 || !d.q.isVisible() || !framePainted_ || invalidated_) return;
        const Raised presenting{presentingOnly_ = true};
        d.q.repaint();
    }

    void presentLater() {
        if (std::exchange(presentQueued_, true)) return;
        QMetaObject::invokeMethod(
            &d.q,
            [this] {
                presentQueued_ = false;
                presentFrame();
            },
            Qt::QueuedConnection);
    }

    // A paint of the panel is under way.
    bool painting_ = false;
    // The repaint under way only shows the frame on show.
    bool presentingOnly_ = false;
    bool presentQueued_ = false;
    // Paint has run for the window; Invalidate asked for a paint to come.
    bool framePainted_ = false;
    bool invalidated_ = false;
};

}  // namespace

std::unique_ptr<PanelPresenter> MakeHostPaintedPresenter(TCustomPanelPrivate& Panel) {
    return std::make_unique<HostPaintedPresenter>(Panel);
}

}  // namespace classlib
