// TCustomPanel: the life of its window as messages, painting and resizing
// hooks. How its frames reach the screen is its presenter's
// (custom_panel_private.h): a native window (native_window_presenter.cpp) or
// frames the panel paints itself (host_painted_presenter.cpp), chosen once
// when the panel is made; the design surface is here. The mouse handlers are
// in panel_mouse.cpp.
//
// Every entry from the toolkit (events, the window's filter, destruction)
// runs the subclass's hooks through InvokeHandler, so that an exception
// escaping a hook stops that operation and is shown without unwinding Qt.
#include <QBackingStore>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <utility>

#include "binding_setup.h"
#include "classlib/Bitmaps.h"  // the complete TCanvas, for the canvas's deleter
#include "classlib/Dialogs.h"
#include "classlib/Handlers.h"
#include "custom_panel_private.h"
#include "platform/platform.h"
#include "qt_workarounds/frame_callback_wait.h"
#include "qt_workarounds/surface_expose_filter.h"

using namespace cls;
using namespace winapi;

namespace {

// The first panel of an application ties the binding to it, before the
// binding is asked how frames are shown.
bool HostPaintsFrames() {
    classlib::ConnectBindingToApplication();
    return platform::HostPaintsFrames();
}

}  // namespace

TCustomPanelPrivate::TCustomPanelPrivate(TCustomPanel& Panel) : q(Panel) {}

TCustomPanelPrivate::~TCustomPanelPrivate() = default;

void TCustomPanelPrivate::prepareParams() {
    params = TCreateParams{};
    q.CreateParams(params);
    paramsPrepared = true;
}

LRESULT TCustomPanelPrivate::send(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage message{Msg, WParam, LParam, 0};
    q.Dispatch(&message);
    return message.Result;
}

void TCustomPanelPrivate::windowCreated(HWND Window) {
    window = Window;
    erasePending = true;
    presenter->windowMade(Window);
    // A window Qt made on its own (a native child of the panel needs its
    // parent's) has had no CreateParams yet: it runs now, before WM_CREATE,
    // so that the subclass's changes still reach the drawing surface.
    if (!paramsPrepared) prepareParams();
    paramsPrepared = false;
    // The window is made inside Qt's own showing or reparenting: what the
    // handlers report is shown once that has returned.
    const TDeferredMessageBoxes boxesAfterwards;
    send(WM_CREATE);
}

void TCustomPanelPrivate::windowDestroyed() {
    if (window == 0) return;
    // Cleared first: a handler that throws must not see it twice.
    destroying = std::exchange(window, 0);
    erasePending = false;
    struct Sent {
        TCustomPanelPrivate& d;
        ~Sent() {
            const HWND gone = std::exchange(d.destroying, 0);
            d.presenter->windowGone(gone);
        }
    } sent{*this};
    send(WM_DESTROY);
}

void TCustomPanelPrivate::paintWindow() {
    InvokeHandler([this] {
        if (std::exchange(erasePending, false)) send(WM_ERASEBKGND);
        // A surface made while the X server still had an older size catches up here.
        if (window != 0) platform::SetSurfaceSize(window, q.DeviceWidth(), q.DeviceHeight());
        q.Paint();
    });
}

void TCustomPanelPrivate::paintDesignSurface() {
    if (designSurface.size() != q.size()) designSurface = QImage(q.size(), QImage::Format_RGB32);
    if (designSurface.isNull()) return;
    designSurface.fill(Qt::black);
    // What the hooks drew before one raised is shown all the same.
    InvokeHandler([this] {
        send(WM_ERASEBKGND);
        q.Paint();
    });
    QPainter(&q).drawImage(0, 0, designSurface);
}

bool TCustomPanelPrivate::paintsForeignDevice() const {
    // Qt paints a widget into its window's backing store (or, painting on
    // screen, into no device of its own) by redirecting it; grab and render
    // redirect it to their target.
    QPoint offset;
    const QPaintDevice* target = q.redirected(&offset);
    if (target == nullptr) return false;
    QBackingStore* store = q.window()->backingStore();
    return store == nullptr || target != store->paintDevice();
}

void TCustomPanelPrivate::paintShownFrame() {
    QPainter painter(&q);
    QImage image = presenter->shownFrame();
    if (image.isNull()) {
        painter.fillRect(q.rect(), Qt::black);
        return;
    }
    // The frame is in device pixels; Qt places it on the panel's logical area.
    image.setDevicePixelRatio(q.devicePixelRatioF());
    painter.drawImage(0, 0, image);
}

TCustomPanel::TCustomPanel(TComponent* Owner)
    : QWidget(qobject_cast<QWidget*>(Owner)), d_(std::make_unique<TCustomPanelPrivate>(*this)) {
    d_->presenter = HostPaintsFrames() ? classlib::MakeHostPaintedPresenter(*d_)
                                       : classlib::MakeNativeWindowPresenter(*d_);
    // Qt never paints the panel's background: the subclass draws all of it.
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
    d_->componentState |= static_cast<std::uint8_t>(1u << csDestroying);
    // Qt deletes the window in ~QWidget, when this object is no panel anymore.
    d_->presenter->panelDestroying();
    // A subclass that did not run DestroyWindowHandle gets WM_DESTROY here,
    // handled by the panel's own Dispatch.
    InvokeHandler([this] { d_->windowDestroyed(); });
}

HWND TCustomPanel::Handle() { return d_->presenter->handle(); }

void TCustomPanel::setVisible(bool Visible) {
    // A top-level panel's window is made inside QWidget::setVisible, and a
    // child shown with a visible parent (as Qt shows the children of a window
    // being shown) gets its first size there: the window is made first, so
    // that CreateParams precedes it and the first size reaches Resize.
    if (Visible && !d_->designing() && !HandleAllocated() &&
        (isWindow() || parentWidget()->isVisible()))
        InvokeHandler([this] { Handle(); });
    QWidget::setVisible(Visible);
}

bool TCustomPanel::HandleAllocated() const { return d_->presenter->handleAllocated(); }

void TCustomPanel::Repaint() { repaint(); }

void TCustomPanel::Invalidate() {
    d_->presenter->invalidated();
    update();
}

void TCustomPanel::BringToFront() { raise(); }

int TCustomPanel::DeviceWidth() const { return qRound(width() * devicePixelRatioF()); }

int TCustomPanel::DeviceHeight() const { return qRound(height() * devicePixelRatioF()); }

RECT TCustomPanel::ClientRect() const { return RECT{0, 0, width(), height()}; }

std::uint8_t TCustomPanel::ComponentState() const { return d_->componentState; }

const TCreateParams& TCustomPanel::WindowParams() const { return d_->params; }

void TCustomPanel::SetDesigning(bool Designing) {
    const auto bit = static_cast<std::uint8_t>(1u << csDesigning);
    d_->componentState =
        static_cast<std::uint8_t>(Designing ? d_->componentState | bit : d_->componentState & ~bit);
    // A window that exists keeps what it was made with.
    if (d_->window != 0) return;
    d_->presenter->setDesigning(Designing);
    if (!Designing) d_->designSurface = QImage();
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
    InvokeHandler([this] { d_->windowDestroyed(); });
}

bool TCustomPanel::eventFilter(QObject* Watched, QEvent* Event) {
    d_->presenter->filterEvent(Watched, Event);
    return QWidget::eventFilter(Watched, Event);
}

bool TCustomPanel::event(QEvent* Event) {
    // Shown with an ancestor: the window is made now, before the panel shows
    // (Qt makes no window for a panel that is not native yet).
    if (Event->type() == QEvent::Show && !d_->designing()) {
        InvokeHandler([this] { Handle(); });
        classlib::WaitForFrameCallbackOnClose(this);
    }
    return d_->presenter->event(Event);
}

QPaintEngine* TCustomPanel::paintEngine() const {
    return d_->paintsDesignSurface() || d_->presenter->paintsThroughQt() ? QWidget::paintEngine()
                                                                         : nullptr;
}

void TCustomPanel::paintEvent(QPaintEvent*) {
    if (d_->paintsDesignSurface()) {
        d_->paintDesignSurface();
        return;
    }
    // Drawn into another device (QWidget::grab, render): the frame on show.
    if (d_->paintsForeignDevice()) {
        d_->paintShownFrame();
        return;
    }
    d_->presenter->paint();
}

void TCustomPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (d_->window == 0) return;  // no window yet: it is made at the new size
    // The toolkit knows the new size before the X server does.
    platform::SetSurfaceSize(Handle(), DeviceWidth(), DeviceHeight());
    // The first size arrives inside Qt's showing of the parent.
    const TDeferredMessageBoxes boxesAfterwards;
    InvokeHandler([this] { Resize(); });
}
