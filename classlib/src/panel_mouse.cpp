// TCustomPanel's mouse events. Qt keeps the mouse grabbed by the panel while
// a button is down, so a drag goes on reporting outside the panel. A handler
// may delete the panel: each event's later handlers then do not run, and
// nothing of the panel is touched after it.
#include <QMouseEvent>
#include <QPointer>
#include <optional>
#include <utility>

#include "classlib/ExtCtrls.h"
#include "classlib/Handlers.h"
#include "custom_panel_private.h"

using namespace cls;

namespace {

std::optional<TMouseButton> buttonOf(Qt::MouseButton Button) {
    switch (Button) {
        case Qt::LeftButton: return TMouseButton::mbLeft;
        case Qt::RightButton: return TMouseButton::mbRight;
        case Qt::MiddleButton: return TMouseButton::mbMiddle;
        default: return std::nullopt;
    }
}

// The keys held and the buttons down while the event happened: a press
// counts its own button, a release no longer does.
TShiftState shiftOf(const QMouseEvent& Event) {
    unsigned shift = 0;
    const Qt::KeyboardModifiers keys = Event.modifiers();
    if (keys & Qt::ShiftModifier) shift |= 1u << ssShift;
    if (keys & Qt::AltModifier) shift |= 1u << ssAlt;
    if (keys & Qt::ControlModifier) shift |= 1u << ssCtrl;
    const Qt::MouseButtons buttons = Event.buttons();
    if (buttons & Qt::LeftButton) shift |= 1u << ssLeft;
    if (buttons & Qt::RightButton) shift |= 1u << ssRight;
    if (buttons & Qt::MiddleButton) shift |= 1u << ssMiddle;
    return static_cast<TShiftState>(shift);
}

}  // namespace

void TCustomPanel::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    const auto button = buttonOf(Event->button());
    if (!button || !RunsHandlers()) return;
    // The second press of a double click: the double-click event that Qt
    // sends next reports it, as a doubled press.
    if (Event->flags() & Qt::MouseEventCreatedDoubleClick) return;
    if (*button == TMouseButton::mbLeft) d_->clickPending = true;
    const QPoint at = Event->position().toPoint();
    if (OnMouseDown)
        InvokeHandler([&] { OnMouseDown(this, *button, shiftOf(*Event), at.x(), at.y()); });
}

void TCustomPanel::mouseMoveEvent(QMouseEvent* Event) {
    Event->accept();
    if (!RunsHandlers()) return;
    const QPoint at = Event->position().toPoint();
    if (OnMouseMove) InvokeHandler([&] { OnMouseMove(this, shiftOf(*Event), at.x(), at.y()); });
}

void TCustomPanel::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
    const auto button = buttonOf(Event->button());
    if (!button || !RunsHandlers()) return;
    const QPoint at = Event->position().toPoint();
    // A click is a left press and release both on the panel; it comes before
    // the release itself is reported.
    // A click handler that raises stops the release there, as one that
    // deletes the panel does.
    if (*button == TMouseButton::mbLeft && std::exchange(d_->clickPending, false) &&
        rect().contains(at) && OnClick) {
        const QPointer<TCustomPanel> self(this);
        if (!InvokeHandler([this] { OnClick(this); }) || self.isNull() || !RunsHandlers()) return;
    }
    if (OnMouseUp)
        InvokeHandler([&] { OnMouseUp(this, *button, shiftOf(*Event), at.x(), at.y()); });
}

void TCustomPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Comes right after the second press of a double click.
    Event->accept();
    const auto button = buttonOf(Event->button());
    if (!button || !RunsHandlers()) return;
    if (*button == TMouseButton::mbLeft && OnDblClick) {
        const QPointer<TCustomPanel> self(this);
        if (!InvokeHandler([this] { OnDblClick(this); }) || self.isNull() || !RunsHandlers())
            return;
    }
    const QPoint at = Event->position().toPoint();
    if (OnMouseDown)
        InvokeHandler([&] {
            OnMouseDown(this, *button, static_cast<TShiftState>(shiftOf(*Event) | 1u << ssDouble),
                        at.x(), at.y());
        });
}
