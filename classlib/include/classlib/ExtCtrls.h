// The custom panel: a control with a native window of its own, whose window
// creation, messages, painting and resizing its subclasses take over.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "classlib/Controls.h"

namespace cls {

class TCanvas;
class TBitmap;
class TFont;
class TCustomPanelPrivate;

// A native window control. The window's life reaches Dispatch as messages:
// WM_CREATE once the native window exists, WM_DESTROY before
// it goes (also when the toolkit destroys and re-creates the window, as on
// reparenting), WM_ERASEBKGND before the first paint of each window. Paint
// runs for every paint of the window, Resize after every change of size. The
// panel paints nothing on its own; its background is never erased by the toolkit.
//
// CreateParams runs before the native window is made: the panel makes its
// window itself when it is shown (on its own or with an ancestor) or when its
// Handle is asked for, and calls CreateParams first; then no window, device
// context or drawing surface of it exists and HandleAllocated is false. Only
// when the toolkit makes the window on its own (a native child widget of the
// panel needs its parent's window) does CreateParams run after the window
// exists, still before WM_CREATE.
class TCustomPanel : public QWidget {
    Q_OBJECT

public:
    // The class library's names as a panel's members and handlers spell
    // them, also in classes made from it outside the namespace.
    // @{
    using TObject = cls::TObject;
    using TComponent = cls::TComponent;
    using TNotifyEvent = cls::TNotifyEvent;
    using AnsiString = cls::AnsiString;
    using TColor = cls::TColor;
    using TFont = cls::TFont;
    using TBitmap = cls::TBitmap;
    using TCanvas = cls::TCanvas;
    using TMessage = cls::TMessage;
    using TCreateParams = cls::TCreateParams;
    using TMouseButton = cls::TMouseButton;
    using TShiftState = cls::TShiftState;
    using TMouseEvent = cls::TMouseEvent;
    using TMouseMoveEvent = cls::TMouseMoveEvent;
    // @}

    // A panel with `Owner` as its parent widget (none when it is not a widget).
    explicit TCustomPanel(TComponent* Owner);
    ~TCustomPanel() override;

    // The window (an X window id; under a binding whose frames the panel
    // paints, an identifier of the panel's own), made when first asked for.
    winapi::HWND Handle();
    // Shows or hides the panel; shown, it makes its window first (see above).
    void setVisible(bool Visible) override;
    // Whether the window exists.
    bool HandleAllocated() const;
    // Paints at once: Paint has run when this returns.
    virtual void Repaint();
    // Asks for a paint from the event loop.
    void Invalidate();
    // Puts the panel above its siblings.
    void BringToFront();
    // The panel's area in its own logical pixels, (0, 0) at the top left.
    winapi::RECT ClientRect() const;
    // The canvas of the panel's window as shown on screen, in device pixels
    // (in logical pixels in design mode, where it is the design surface).
    TCanvas* Canvas();
    // The size in the toolkit's logical pixels, as QWidget::width() and height().
    // @{
    int Width() const { return width(); }
    int Height() const { return height(); }
    // @}
    // The native window's size in device pixels: the logical size times the
    // device pixel ratio, rounded as the toolkit sizes the window. The drawing
    // surface covers this; OpenGL code passes it to glViewport, as with
    // QOpenGLWidget's size() * devicePixelRatio(). Equal to Width and Height
    // at ratio 1.
    // @{
    double DevicePixelRatio() const { return devicePixelRatioF(); }
    int DeviceWidth() const;
    int DeviceHeight() const;
    // @}

    // csDesigning and the other component states, as a set (bit n is member n).
    std::uint8_t ComponentState() const;
    // A panel put into design mode before its window exists stays a plain
    // widget that the designer can paint and grab: it gets no native window,
    // and each paint erases (WM_ERASEBKGND) and paints into an image the
    // size of the panel, which Canvas draws on, and then shows it.
    void SetDesigning(bool Designing);

    // What the window was created with (CreateParams).
    const TCreateParams& WindowParams() const;

    // The handlers of a click, a double click and the mouse's presses, moves
    // and releases on the panel; unassigned when empty.
    // @{
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // @}

protected:
    // The hooks a subclass takes over (see above): the window's creation
    // parameters, each paint and each resize.
    // @{
    virtual void CreateParams(TCreateParams& Params);
    virtual void Paint();
    virtual void Resize();
    // @}
    // Handles one message; the panel's default passes it to DefaultHandler,
    // which handles what the panel itself needs.
    // @{
    virtual void Dispatch(void* Message);
    void DefaultHandler(void* Message);
    // @}

    // Runs the destruction of the native window now, while the subclass is
    // still itself; a subclass's destructor calls it.
    void DestroyWindowHandle();

    // Whether the mouse handlers (OnMouseDown, OnMouseMove, OnMouseUp,
    // OnClick, OnDblClick) still run; a subclass whose deletion is pending
    // says no. Asked before each of them, also between the handlers one event
    // runs, which stop when a handler has deleted the panel.
    virtual bool RunsHandlers() const { return true; }

    // The toolkit's events of the panel, turned into the messages and hooks
    // above.
    // @{
    QPaintEngine* paintEngine() const override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    // @}

private:
    friend class TCustomPanelPrivate;
    std::unique_ptr<TCustomPanelPrivate> d_;
};

}  // namespace cls
