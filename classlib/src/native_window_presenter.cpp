// The native-window presenter: the panel's frames are drawn on an X window
// of its own, which the X server shows, clips and stacks.
//
// The panel is no native widget until it asks Qt for its X window, after
// CreateParams, as it is shown or its Handle is asked for (a native widget
// would get its window from Qt as soon as an ancestor is shown, before
// CreateParams could run). Qt tells the widget by QEvent::WinIdChange; before
// the window goes, its QWindow receives
// QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed. Those two moments become
// WM_CREATE and WM_DESTROY. On reparenting Qt keeps the X window and moves
// it, but a window's pixel format can be set only once, so the panel destroys
// its window and makes a new one, running both sequences as a re-created
// window would.
#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <utility>

#include "classlib/Handlers.h"
#include "custom_panel_private.h"
#include "platform/platform.h"
#include "qt_workarounds/paint_on_screen_update_request.h"

using namespace cls;
using namespace winapi;

namespace classlib {
namespace {

// Qt makes every sibling of a widget native as the widget becomes native,
// unless the application says otherwise. The panel's window alone is made
// native, without changing the application's attribute for the program.
class NativeSiblingsHeldBack {
public:
    NativeSiblingsHeldBack()
        : wasSet_(QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings)) {
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    }
    ~NativeSiblingsHeldBack() {
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, wasSet_);
    }
    NativeSiblingsHeldBack(const NativeSiblingsHeldBack&) = delete;
    NativeSiblingsHeldBack& operator=(const NativeSiblingsHeldBack&) = delete;

private:
    bool wasSet_;
};

class NativeWindowPresenter final : public PanelPresenter {
public:
    explicit NativeWindowPresenter(TCustomPanelPrivate& Panel) : PanelPresenter(Panel) {
        // Qt never paints the panel: the subclass draws all of it into the
        // native window itself.
        d.q.setAttribute(Qt::WA_PaintOnScreen);
    }

    HWND handle() override {
        // While Qt destroys or moves the window the id is still set but the
        // widget counts as not created; winId() would make a new window then.
        if (const WId id = d.q.internalWinId()) return static_cast<HWND>(id);
        // Nor may a WM_DESTROY handler that asks for the going window get a new one.
        if (d.destroying != 0) return d.destroying;
        createNativeWindow();
        return static_cast<HWND>(d.q.internalWinId());
    }

    bool handleAllocated() const override { return d.q.internalWinId() != 0; }

    void setDesigning(bool Designing) override {
        d.q.setAttribute(Qt::WA_PaintOnScreen, !Designing);
    }

    bool paintsThroughQt() const override { return false; }

    bool event(QEvent* Event) override {
        switch (Event->type()) {
            case QEvent::WinIdChange: InvokeHandler([this] { windowIdChanged(); }); break;
            case QEvent::UpdateRequest: {
                const bool handled = d.baseEvent(Event);
                PassOnPaintOnScreenUpdateRequest(&d.q);
                return handled;
            }
            case QEvent::ParentAboutToChange:
                reparenting_ = true;
                recreateAfterReparent_ = d.window != 0;
                break;
            case QEvent::ParentChange: {
                const bool handled = d.baseEvent(Event);
                reparenting_ = false;
                InvokeHandler([this] {
                    if (std::exchange(recreateAfterReparent_, false))
                        recreateWindow();
                    else
                        windowIdChanged();  // a window Qt made while the parent changed
                });
                return handled;
            }
            default: break;
        }
        return d.baseEvent(Event);
    }

    void filterEvent(QObject* Watched, QEvent* Event) override {
        if (Watched == watchedWindow_ && Event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(Event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            InvokeHandler([this] { d.windowDestroyed(); });
    }

    void windowMade(HWND) override { watchWindow(d.q.windowHandle()); }

    void paint() override { d.paintWindow(); }

    // What the X server shows of the window, where it is on screen.
    QImage shownFrame() override {
        if (d.window == 0) return QImage();
        QImage image(d.q.DeviceWidth(), d.q.DeviceHeight(), QImage::Format_RGBA8888);
        if (image.isNull() ||
            !platform::ReadWindowPixels(d.window, image.width(), image.height(), image.bits()))
            return QImage();
        return image;
    }

    void panelDestroying() override { watchWindow(nullptr); }

private:
    void createNativeWindow() {
        if (d.q.internalWinId() != 0) return;
        d.prepareParams();
        {
            const NativeSiblingsHeldBack heldBack;
            d.q.winId();
        }
        // Qt made no window (it is being torn down): the parameters wait for the next.
        if (d.q.internalWinId() == 0) d.paramsPrepared = false;
    }

    void windowIdChanged() {
        if (reparenting_) return;  // the same window moves; see recreateWindow
        const auto id = static_cast<HWND>(d.q.internalWinId());
        if (id == d.window) return;
        d.windowDestroyed();  // a changed id means the old window is gone
        if (id != 0) d.windowCreated(id);
    }

    void recreateWindow() {
        // SurfaceAboutToBeDestroyed sends WM_DESTROY while the X window is alive.
        d.destroyNativeWindow();
        d.windowDestroyed();
        // As Qt does for a moved native window: a new one at once when the new
        // parent has its window, otherwise when the panel is next shown.
        // Qt would make the next one by itself, without CreateParams first.
        {
            const NativeSiblingsHeldBack heldBack;
            d.q.setAttribute(Qt::WA_NativeWindow, false);
        }
        const QWidget* parent = d.q.parentWidget();
        if (parent != nullptr && parent->internalWinId() != 0) createNativeWindow();
    }

    void watchWindow(QWindow* Window) {
        if (Window == watchedWindow_) return;
        if (watchedWindow_ != nullptr) {
            watchedWindow_->removeEventFilter(&d.q);
            QObject::disconnect(watchedWindow_, nullptr, &d.q, nullptr);
        }
        watchedWindow_ = Window;
        if (Window == nullptr) return;
        Window->installEventFilter(&d.q);
        QObject::connect(Window, &QObject::destroyed, &d.q, [this](QObject* gone) {
            if (gone == watchedWindow_) watchedWindow_ = nullptr;
        });
    }

    QWindow* watchedWindow_ = nullptr;
    // Between ParentAboutToChange and ParentChange: Qt moves the same X window.
    bool reparenting_ = false;
    bool recreateAfterReparent_ = false;
};

}  // namespace

std::unique_ptr<PanelPresenter> MakeNativeWindowPresenter(TCustomPanelPrivate& Panel) {
    return std::make_unique<NativeWindowPresenter>(Panel);
}

}  // namespace classlib
