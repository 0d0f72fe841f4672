// The shape control: paints its brush colour and reports mouse buttons.
#include "classlib/Shape.h"

#include "classlib/Handlers.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

using namespace cls;

namespace {

// A TColor keeps red in its lowest byte, so 0x0000FF gives red 255, green 0, blue 0. ColorToRGB
// runs at each paint, so a system colour follows the palette of that moment.
QColor toQColor(TColor Color) {
    const std::int32_t rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

std::optional<TMouseButton> toMouseButton(Qt::MouseButton Button) {
    switch (Button) {
        case Qt::LeftButton: return TMouseButton::mbLeft;
        case Qt::RightButton: return TMouseButton::mbRight;
        case Qt::MiddleButton: return TMouseButton::mbMiddle;
        default: return std::nullopt;  // buttons the class library has no name for
    }
}

TShiftState toShiftState(const QMouseEvent& Event) {
    TShiftState shift = 0;
    // The members are bit positions, not masks, so each one is shifted into place before it is
    // added.
    const auto add = [&shift](TShiftStateMember m) { shift |= static_cast<TShiftState>(1u << m); };
    const Qt::KeyboardModifiers keys = Event.modifiers();
    if (keys & Qt::ShiftModifier) add(ssShift);
    if (keys & Qt::AltModifier) add(ssAlt);
    if (keys & Qt::ControlModifier) add(ssCtrl);
    const Qt::MouseButtons held = Event.buttons();
    if (held & Qt::LeftButton) add(ssLeft);
    if (held & Qt::RightButton) add(ssRight);
    if (held & Qt::MiddleButton) add(ssMiddle);
    return shift;
}

}  // namespace

TShape::TShape(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background before a paint event, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(TColor Color) {
    if (brushColor_ == Color) return;
    brushColor_ = Color;
    update();
}

// Drawn on device pixels: the shape is opaque (Qt paints nothing under it),
// so every device pixel Qt gives it is painted, and the outline is a whole
// number of device pixels wide on every side at any device pixel ratio. A
// one-pixel pen on a logical rectangle would leave the last device row and
// column unpainted at ratios above 1 and give its sides unequal widths.
void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    // The device pixels of the widget: its edges rounded, as Qt clips it.
    const QRectF area = toDevice.mapRect(QRectF(rect()));
    const QRectF pixels(QPointF(qRound(area.left()), qRound(area.top())),
                        QPointF(qRound(area.right()), qRound(area.bottom())));
    const int pen = std::max(1, qRound(devicePixelRatioF()));
    // Beyond the widget on every side: Qt's clip keeps what is its own.
    painter.fillRect(rect().adjusted(-1, -1, 1, 1), Qt::black);
    painter.fillRect(toLogical.mapRect(pixels.adjusted(pen, pen, -pen, -pen)),
                     toQColor(brushColor_));
}

void TShape::mousePressEvent(QMouseEvent* Event) {
    if (const auto button = toMouseButton(Event->button())) {
        const QPoint at = Event->position().toPoint();
        InvokeHandler([&] { emit MouseDown(this, *button, toShiftState(*Event), at.x(), at.y()); });
    }
}

void TShape::mouseReleaseEvent(QMouseEvent* Event) {
    if (const auto button = toMouseButton(Event->button())) {
        const QPoint at = Event->position().toPoint();
        // Qt has already taken the released button out of buttons(), so the shift state lacks it
        // here, while MouseDown's includes it.
        InvokeHandler([&] { emit MouseUp(this, *button, toShiftState(*Event), at.x(), at.y()); });
    }
}
