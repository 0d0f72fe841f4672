// TRenderPort's published properties and events in the shapes form
// descriptions and the designer hold: the flag set as TPFDFlagBits, bit counts
// as ints, fonts in points, floats as doubles, and the events as signals that
// a connection binds.
#include <QMetaMethod>
#include <charconv>
#include <cstdint>
#include <utility>

#include "renderport/RenderPort.h"

using namespace cls;

namespace {

constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// A stored font holds its size in points; the exact fraction keeps every pixel
// height the same when the setter turns it back into pixels.
QFont InPoints(const TFont* Font) {
    if (Font == nullptr) return QFont();
    QFont font = Font->ToQFont();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * kPointsPerInch / kPixelsPerInch);
    return font;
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
    if (const Relay* relay = Event.template target<Relay>(); relay && relay->Signal == Signal)
        return;
    Event = Relay{Panel, Signal, std::move(Event)};
}

}  // namespace

TPFDFlagBits::Set TRenderPort::PFDFlagsProperty() const {
    return TPFDFlagBits::Set::fromInt(FPFDFlags.Bits());
}

void TRenderPort::SetPFDFlagsProperty(TPFDFlagBits::Set Value) {
    SetPFDFlags(TPFDFlagSet::FromBits(static_cast<std::uint16_t>(Value.toInt())));
}

void TRenderPort::SetColorBitsProperty(int Value) {
    SetPFDNumColorBits(static_cast<std::uint8_t>(Value));
}

void TRenderPort::SetDepthBitsProperty(int Value) {
    SetPFDNumDepthBits(static_cast<std::uint8_t>(Value));
}

void TRenderPort::SetStencilBitsProperty(int Value) {
    SetPFDNumStencilBits(static_cast<std::uint8_t>(Value));
}

void TRenderPort::SetAlphaBitsProperty(int Value) {
    SetPFDNumAlphaBits(static_cast<std::uint8_t>(Value));
}

void TRenderPort::SetAccumBitsProperty(int Value) {
    SetPFDNumAccumBits(static_cast<std::uint8_t>(Value));
}

TGLContextFlagBits::Set TRenderPort::GLContextFlagsProperty() const {
    return TGLContextFlagBits::Set::fromInt(FGLContextFlags.Bits());
}

void TRenderPort::SetGLContextFlagsProperty(TGLContextFlagBits::Set Value) {
    SetGLContextFlags(TGLContextFlagSet::FromBits(static_cast<std::uint8_t>(Value.toInt())));
}

QFont TRenderPort::Font3DTypeProperty() const { return InPoints(FFont3D_Type); }

void TRenderPort::SetFont3DTypeProperty(const QFont& Value) {
    if (FFont3D_Type != nullptr) FFont3D_Type->AssignQFont(Value);
}

QFont TRenderPort::Font2DTypeProperty() const { return InPoints(FFont2D_Type); }

void TRenderPort::SetFont2DTypeProperty(const QFont& Value) {
    if (FFont2D_Type != nullptr) FFont2D_Type->AssignQFont(Value);
}

double TRenderPort::Font3DMaxDeviationProperty() const {
    return ShortestDouble(FFont3D_MaxDeviation);
}

void TRenderPort::SetFont3DMaxDeviationProperty(double Value) {
    SetFont3D_MaxDeviation(static_cast<float>(Value));
}

double TRenderPort::Font3DExtrustionProperty() const { return ShortestDouble(FFont3D_Extrustion); }

void TRenderPort::SetFont3DExtrustionProperty(double Value) {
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
    BindEvent(this, Signal, OnDebugMessage, &TRenderPort::debugMessage);
}
