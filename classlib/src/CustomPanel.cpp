// TCustomPanel: the life of its native window as messages, painting and
// resizing hooks. The mouse handlers are in panel_mouse.cpp.
//
// The panel is no native widget until it asks Qt for its X window, after
// CreateParams, as it is shown or its Handle is asked for (a native widget
// would get its window from Qt as soon as an ancestor is shown, before
// CreateParams could run). Qt tells the widget by QEvent::WinIdChange; before
// the window goes, its QWindow receives
// QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed.
// Those two moments become WM_CREATE and WM_DESTROY. On reparenting Qt keeps
// the X window and moves it, but a window's pixel format can be set only
// once, so the panel destroys its window and makes a new one, running both
// sequences as a re-created window would.
//
// Under a binding whose frames the host paints (EGL: platform::HostPaintsFrames)
// the panel has no native window: its window is an identifier of its own,
// made when the panel is first shown or asked for its handle and anew on
// reparenting, and each paint shows the frame the binding hands over.
//
// Every entry from the toolkit (events, the window's filter, destruction)
// runs the subclass's hooks through InvokeHandler, so that an exception
// escaping a hook stops that operation and is shown without unwinding Qt.
#include "classlib/ExtCtrls.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QWindow>
#include <unordered_map>
#include <utility>

#include "binding_setup.h"
#include "classlib/Bitmaps.h"  // the complete TCanvas, for canvas_'s deleter
#include "classlib/Dialogs.h"
#include "classlib/Handlers.h"
#include "platform/platform.h"
#include "qt_workarounds/frame_callback_wait.h"
#include "qt_workarounds/paint_on_screen_update_request.h"
#include "qt_workarounds/surface_expose_filter.h"

using namespace winapi;

namespace {

// The panels with a window of their own identifier, for the binding's repaint
// requests.
std::unordered_map<HWND, TCustomPanel*>& HostPaintedPanels() {
    static auto* panels = new std::unordered_map<HWND, TCustomPanel*>;
    return *panels;
}

// The first panel of an application ties the binding to it, before the
// binding is asked how frames are shown.
bool HostPaintsFrames() {
    classlib::ConnectBindingToApplication();
    return platform::HostPaintsFrames();
}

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

// Paint events of panels in progress: a swapped frame is not shown by a
// nested synchronous repaint then, but at the next event-loop turn.
int panelPaints = 0;

HWND NewHostWindowId() {
    static HWND next = 0x40000000ul;
    return next++;
}

}  // namespace

void TCustomPanel::repaintRequested(HWND Window, platform::FrameChange Change) {
    const auto found = HostPaintedPanels().find(Window);
    if (found == HostPaintedPanels().end() || found->second->hostPainting_) return;
    TCustomPanel& panel = *found->second;
    switch (Change) {
        case platform::FrameChange::Invalidated: panel.Invalidate(); break;
        case platform::FrameChange::Swapped:
            if (panelPaints == 0)
                panel.presentFrame();
            else
                panel.presentLater();
            break;
        case platform::FrameChange::Drawing: panel.presentLater(); break;
    }
}

TCustomPanel::TCustomPanel(TComponent* Owner)
    : QWidget(qobject_cast<QWidget*>(Owner)), hostPaints_(HostPaintsFrames()) {
    // No WA_NativeWindow yet: Qt would make the window as soon as an ancestor
    // is shown, before CreateParams could run. The panel asks for its window
    // itself (createNativeWindow), as it is shown or its Handle is asked for.
    // Qt never paints the panel or its background: the subclass draws all of
    // it into the native window itself. A panel whose frames it paints itself
    // paints through Qt instead.
    if (hostPaints_)
        platform::SetRepaintHandler(&TCustomPanel::repaintRequested);
    else
        setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive with no button down too, as window mouse messages do.
    setMouseTracking(true);
    // An owner that is no widget still destroys the panel with itself.
    if (Owner != nullptr && parentWidget() == nullptr)
        connect(Owner, &QObject::destroyed, this, [this] { delete this; });
    classlib::InstallSurfaceExposeFilter();
}

TCustomPanel::~TCustomPanel() {
    componentState_ |= static_cast<std::uint8_t>(1u << csDestroying);
    // Qt deletes the window in ~QWidget, when this object is no panel anymore.
    if (watchedWindow_ != nullptr) {
        watchedWindow_->removeEventFilter(this);
        disconnect(watchedWindow_, nullptr, this, nullptr);
    }
    watchedWindow_ = nullptr;
    // A subclass that did not run DestroyWindowHandle gets WM_DESTROY here,
    // handled by the panel's own Dispatch.
    InvokeHandler([this] { windowDestroyed(); });
}

HWND TCustomPanel::Handle() {
    if (hostPaints_) {
        if (window_ != 0) return window_;
        if (destroying_ != 0) return destroying_;
        // CreateParams runs before the window exists, as for a native one.
        InvokeHandler([this] {
            prepareParams();
            if (window_ == 0) windowCreated(NewHostWindowId());
        });
        return window_;
    }
    // While Qt destroys or moves the window the id is still set but the
    // widget counts as not created; winId() would make a new window then.
    if (const WId id = internalWinId()) return static_cast<HWND>(id);
    // Nor may a WM_DESTROY handler that asks for the going window get a new one.
    if (destroying_ != 0) return destroying_;
    createNativeWindow();
    return static_cast<HWND>(internalWinId());
}

void TCustomPanel::prepareParams() {
    params_ = TCreateParams{};
    CreateParams(params_);
    paramsPrepared_ = true;
}

void TCustomPanel::createNativeWindow() {
    if (internalWinId() != 0) return;
    prepareParams();
    {
        const NativeSiblingsHeldBack heldBack;
        winId();
    }
    // Qt made no window (it is being torn down): the parameters wait for the next.
    if (internalWinId() == 0) paramsPrepared_ = false;
}

void TCustomPanel::setVisible(bool Visible) {
    // A top-level panel's window is made inside QWidget::setVisible, and a
    // child shown with a visible parent (as Qt shows the children of a window
    // being shown) gets its first size there: the window is made first, so
    // that CreateParams precedes it and the first size reaches Resize.
    if (Visible && !designing() && !HandleAllocated() &&
        (isWindow() || parentWidget()->isVisible()))
        InvokeHandler([this] { Handle(); });
    QWidget::setVisible(Visible);
}

bool TCustomPanel::HandleAllocated() const {
    return hostPaints_ ? window_ != 0 : internalWinId() != 0;
}

void TCustomPanel::Repaint() { repaint(); }

void TCustomPanel::Invalidate() {
    invalidated_ = true;
    update();
}

void TCustomPanel::presentFrame() {
    // Before its first paint the panel has no frame of its own to show; the
    // paint to come shows it.
    if (window_ == 0 || !isVisible() || !framePainted_) return;
    if (invalidated_) return;  // the repaint asked for shows it
    struct Presenting {
        bool& flag;
        ~Presenting() { flag = false; }
    } presenting{presentingOnly_ = true};
    repaint();
}

void TCustomPanel::presentLater() {
    if (std::exchange(presentQueued_, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            presentQueued_ = false;
            presentFrame();
        },
        Qt::QueuedConnection);
}

void TCustomPanel::BringToFront() { raise(); }

int TCustomPanel::DeviceWidth() const { return qRound(width() * devicePixelRatioF()); }

int TCustomPanel::DeviceHeight() const { return qRound(height() * devicePixelRatioF()); }

RECT TCustomPanel::ClientRect() const { return RECT{0, 0, width(), height()}; }

void TCustomPanel::SetDesigning(bool Designing) {
    const auto bit = static_cast<std::uint8_t>(1u << csDesigning);
    componentState_ =
        static_cast<std::uint8_t>(Designing ? componentState_ | bit : componentState_ & ~bit);
    // A window that exists keeps what it was made with.
    if (window_ != 0) return;
    if (!hostPaints_) setAttribute(Qt::WA_PaintOnScreen, !Designing);
    if (!Designing) designSurface_ = QImage();
}

bool TCustomPanel::paintsDesignSurface() const {
    return (componentState_ & (1u << csDesigning)) && window_ == 0;
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
    Params.Style = parentWidget() != nullptr ? WS_CHILD : 0;
    if (!isHidden()) Params.Style |= WS_VISIBLE;
    Params.ExStyle = 0;
    Params.WindowClassStyle = 0;
    Params.X = x();
    Params.Y = y();
    Params.Width = width();
    Params.Height = height();
}

void TCustomPanel::Paint() {}

void TCustomPanel::Resize() {}

void TCustomPanel::Dispatch(void* Message) { DefaultHandler(Message); }

void TCustomPanel::DefaultHandler(void* Message) { static_cast<TMessage*>(Message)->Result = 0; }

// Called from destructors: nothing may escape.
void TCustomPanel::DestroyWindowHandle() {
    InvokeHandler([this] { windowDestroyed(); });
}

LRESULT TCustomPanel::send(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage message{Msg, WParam, LParam, 0};
    Dispatch(&message);
    return message.Result;
}

void TCustomPanel::windowCreated(HWND Window) {
    window_ = Window;
    erasePending_ = true;
    if (hostPaints_) {
        HostPaintedPanels()[Window] = this;
        platform::SetSurfaceSize(Window, DeviceWidth(), DeviceHeight());
    } else {
        watchWindow(windowHandle());
    }
    // A window Qt made on its own (a native child of the panel needs its
    // parent's) has had no CreateParams yet: it runs now, before WM_CREATE,
    // so that the subclass's changes still reach the drawing surface.
    if (!paramsPrepared_) prepareParams();
    paramsPrepared_ = false;
    // The window is made inside Qt's own showing or reparenting: what the
    // handlers report is shown once that has returned.
    const TDeferredMessageBoxes boxesAfterwards;
    send(WM_CREATE);
}

void TCustomPanel::windowDestroyed() {
    if (window_ == 0) return;
    // Cleared first: a handler that throws must not see it twice.
    destroying_ = std::exchange(window_, 0);
    erasePending_ = false;
    framePainted_ = false;
    struct Sent {
        HWND& window;
        ~Sent() { window = 0; }
    } sent{destroying_};
    if (hostPaints_) {
        struct Gone {
            HWND window;
            ~Gone() {
                HostPaintedPanels().erase(window);
                platform::WindowGone(window);
            }
        } gone{destroying_};
        send(WM_DESTROY);
        return;
    }
    send(WM_DESTROY);
}

void TCustomPanel::windowIdChanged() {
    if (reparenting_ || hostPaints_) return;  // the same window moves; see recreateWindow
    const auto id = static_cast<HWND>(internalWinId());
    if (id == window_) return;
    windowDestroyed();  // a changed id means the old window is gone
    if (id != 0) windowCreated(id);
}

void TCustomPanel::recreateWindow() {
    // SurfaceAboutToBeDestroyed sends WM_DESTROY while the X window is alive.
    destroy(true, true);
    windowDestroyed();
    // As Qt does for a moved native window: a new one at once when the new
    // parent has its window, otherwise when the panel is next shown.
    // Qt would make the next one by itself, without CreateParams first.
    {
        const NativeSiblingsHeldBack heldBack;
        setAttribute(Qt::WA_NativeWindow, false);
    }
    const QWidget* parent = parentWidget();
    if (parent != nullptr && parent->internalWinId() != 0) createNativeWindow();
}

void TCustomPanel::watchWindow(QWindow* Window) {
    if (Window == watchedWindow_) return;
    if (watchedWindow_ != nullptr) {
        watchedWindow_->removeEventFilter(this);
        disconnect(watchedWindow_, nullptr, this, nullptr);
    }
    watchedWindow_ = Window;
    if (Window == nullptr) return;
    Window->installEventFilter(this);
    connect(Window, &QObject::destroyed, this, [this](QObject* gone) {
        if (gone == watchedWindow_) watchedWindow_ = nullptr;
    });
}

bool TCustomPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == watchedWindow_ && Event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(Event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        InvokeHandler([this] { windowDestroyed(); });
    return QWidget::eventFilter(Watched, Event);
}

bool TCustomPanel::event(QEvent* Event) {
    // Shown with an ancestor: the window is made now, before the panel shows
    // (Qt makes no window for a panel that is not native yet).
    if (Event->type() == QEvent::Show && !designing()) {
        InvokeHandler([this] { Handle(); });
        classlib::WaitForFrameCallbackOnClose(this);
    }
    if (hostPaints_) {
        if (Event->type() != QEvent::ParentChange) return QWidget::event(Event);
        // A reparented panel gets a new window, as the native one would: its
        // pixel format and context are made anew from the values of then.
        const bool handled = QWidget::event(Event);
        InvokeHandler([this] {
            if (window_ == 0) return;
            windowDestroyed();
            const QWidget* parent = parentWidget();
            if (parent != nullptr && parent->isVisible()) Handle();
        });
        return handled;
    }
    switch (Event->type()) {
        case QEvent::WinIdChange: InvokeHandler([this] { windowIdChanged(); }); break;
        case QEvent::UpdateRequest: {
            const bool handled = QWidget::event(Event);
            classlib::PassOnPaintOnScreenUpdateRequest(this);
            return handled;
        }
        case QEvent::ParentAboutToChange:
            reparenting_ = true;
            recreateAfterReparent_ = window_ != 0;
            break;
        case QEvent::ParentChange: {
            const bool handled = QWidget::event(Event);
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
    return QWidget::event(Event);
}

QPaintEngine* TCustomPanel::paintEngine() const {
    return paintsDesignSurface() || hostPaints_ ? QWidget::paintEngine() : nullptr;
}

void TCustomPanel::paintEvent(QPaintEvent*) {
    struct Painting {
        Painting() { ++panelPaints; }
        ~Painting() { --panelPaints; }
    } painting;
    if (paintsForeignDevice() && !paintsDesignSurface()) {
        // Drawn into another device (QWidget::grab, render): the frame on show.
        paintShownFrame();
        return;
    }
    if (paintsDesignSurface()) {
        paintDesignSurface();
        return;
    }
    if (hostPaints_) {
        paintHostFrame();
        return;
    }
    paintWindow();
}

void TCustomPanel::paintWindow() {
    InvokeHandler([this] {
        if (std::exchange(erasePending_, false)) send(WM_ERASEBKGND);
        // A surface made while the X server still had an older size catches up here.
        if (window_ != 0) platform::SetSurfaceSize(window_, DeviceWidth(), DeviceHeight());
        Paint();
    });
}

void TCustomPanel::paintHostFrame() {
    if (window_ == 0) Handle();
    // A frame swapped or drawn outside a paint is shown as it is, as a window
    // system shows it; any other paint paints anew.
    platform::FrameView frame;
    const bool frameOnly = presentingOnly_ && framePainted_ && !invalidated_ && window_ != 0 &&
                           platform::ShownFrame(window_, &frame) && frame.width == DeviceWidth() &&
                           frame.height == DeviceHeight();
    invalidated_ = false;
    if (!frameOnly) {
        // Swaps during the paint hand over the frame painted below.
        struct Painting {
            bool& flag;
            ~Painting() { flag = false; }
        } painting{hostPainting_ = true};
        paintWindow();
        framePainted_ = window_ != 0;
    }
    paintShownFrame();
}

QImage TCustomPanel::shownFrame() {
    if (window_ == 0) return QImage();
    if (hostPaints_) {
        platform::FrameView frame;
        if (!platform::ShownFrame(window_, &frame)) return QImage();
        // A copy: the view is valid only until the binding's next call.
        return QImage(frame.rgba, frame.width, frame.height, qsizetype{frame.width} * 4,
                      QImage::Format_RGBA8888)
            .copy();
    }
    // What the X server shows of the window, where it is on screen.
    QImage image(DeviceWidth(), DeviceHeight(), QImage::Format_RGBA8888);
    if (image.isNull() ||
        !platform::ReadWindowPixels(window_, image.width(), image.height(), image.bits()))
        return QImage();
    return image;
}

bool TCustomPanel::paintsForeignDevice() const {
    // Qt paints a widget into its window's backing store (or, painting on
    // screen, into no device of its own) by redirecting it; grab and render
    // redirect it to their target.
    QPoint offset;
    const QPaintDevice* target = redirected(&offset);
    if (target == nullptr) return false;
    QBackingStore* store = window()->backingStore();
    return store == nullptr || target != store->paintDevice();
}

void TCustomPanel::paintShownFrame() {
    QPainter painter(this);
    QImage image = shownFrame();
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The frame is in device pixels; Qt places it on the panel's logical area.
    image.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(0, 0, image);
}

void TCustomPanel::paintDesignSurface() {
    if (designSurface_.size() != size()) designSurface_ = QImage(size(), QImage::Format_RGB32);
    if (designSurface_.isNull()) return;
    designSurface_.fill(Qt::black);
    // What the hooks drew before one raised is shown all the same.
    InvokeHandler([this] {
        send(WM_ERASEBKGND);
        Paint();
    });
    QPainter(this).drawImage(0, 0, designSurface_);
}

void TCustomPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (window_ == 0) return;  // no window yet: it is made at the new size
    // The toolkit knows the new size before the X server does.
    platform::SetSurfaceSize(Handle(), DeviceWidth(), DeviceHeight());
    // The first size arrives inside Qt's showing of the parent.
    const TDeferredMessageBoxes boxesAfterwards;
    InvokeHandler([this] { Resize(); });
}
