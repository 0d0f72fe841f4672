// TRenderPort's published properties and events in the shapes form
// descriptions and the designer hold: fonts in points, floats as doubles, and
// the events as signals that a connection binds.
#include <QMetaMethod>
#include <charconv>
#include <utility>

#include "renderport/RenderPort.h"

namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// A stored font holds its size in points; the exact fraction keeps every pixel
// height the same when the setter turns it back into pixels.
QFont InPoints(QFont Font) {
    if (Font.pixelSize() > 0) Font.setPointSizeF(Font.pixelSize() * kPointsPerInch / kPixelsPerInch);
    return Font;
}

// The double that reads as the float's shortest decimal form (0.1f gives 0.1,
// not 0.100000001490116), so that a stored value reads back as the same float.
double ShortestDouble(float Value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, Value);
    double result = Value;
    std::from_chars(text, written.ptr, result);
    return result;
}

// An event slot that emits the panel's signal, after the handler the slot held
// before the connection.
template <typename Handler, typename... Args>
struct SignalRelay {
    TRenderPort* Panel;
    void (TRenderPort::*Signal)(Args...);
    Handler Previous;
    void operator()(Args... args) const {
        if (Previous) Previous(args...);
        (Panel->*Signal)(args...);
    }
};

// Binds Event to Signal when Connected names Signal, once.
template <typename Handler, typename... Args>
void BindEvent(TRenderPort* Panel, const QMetaMethod& Connected, Handler& Event,
               void (TRenderPort::*Signal)(Args...)) {
    if (Connected != QMetaMethod::fromSignal(Signal)) return;
    using Relay = SignalRelay<Handler, Args...>;
    if (const Relay* relay = Event.template target<Relay>(); relay && relay->Signal == Signal) return;
    Event = Relay{Panel, Signal, std::move(Event)};
}

}  // namespace

QFont TRenderPort::Font3DTypeInPoints() const { return InPoints(Font3DTypeProperty()); }

QFont TRenderPort::Font2DTypeInPoints() const { return InPoints(Font2DTypeProperty()); }

double TRenderPort::Font3DMaxDeviationValue() const { return ShortestDouble(FFont3D_MaxDeviation); }

void TRenderPort::SetFont3DMaxDeviationValue(double Value) {
    SetFont3D_MaxDeviation(static_cast<float>(Value));
}

double TRenderPort::Font3DExtrusionValue() const { return ShortestDouble(FFont3D_Extrustion); }

void TRenderPort::SetFont3DExtrusionValue(double Value) {
    SetFont3D_Extrustion(static_cast<float>(Value));
}

// Called once the connection exists. It must not call back into the object
// system (Qt may hold a lock), so the event is only bound, and is never
// unbound when the connection goes.
void TRenderPort::connectNotify(const QMetaMethod& Signal) {
    TCustomPanel::connectNotify(Signal);
    BindEvent(this, Signal, OnPaint, &TRenderPort::painted);
    BindEvent(this, Signal, OnResize, &TRenderPort::resized);
    BindEvent(this, Signal, OnInit, &TRenderPort::initialized);
    BindEvent(this, Signal, OnPreInit, &TRenderPort::preInit);
    BindEvent(this, Signal, OnClick, &TRenderPort::clicked);
    BindEvent(this, Signal, OnDblClick, &TRenderPort::doubleClicked);
    BindEvent(this, Signal, OnMouseDown, &TRenderPort::mousePressed);
    BindEvent(this, Signal, OnMouseMove, &TRenderPort::mouseMoved);
    BindEvent(this, Signal, OnMouseUp, &TRenderPort::mouseReleased);
}
