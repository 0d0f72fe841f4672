// TRenderPort: construction, destruction and the property setters.
#include "renderport/RenderPort.h"

#include "debug_output.h"
#include "fp_masking.h"
#include "platform/platform.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

namespace {

// The owned font descriptions start as bold "Arial" of 9 pixels, ANSI set.
TFont* NewDefaultPanelFont() {
    auto* font = new TFont();
    font->SetName("Arial");
    font->SetStyle(TFontStyles{fsBold});
    font->SetHeight(-9);
    font->SetCharset(ANSI_CHARSET);
    return font;
}

}  // namespace

// The fields start at their initial values where the class declares them;
// the owned font descriptions are made here.
TRenderPort::TRenderPort(TComponent* Owner)
    : TCustomPanel(Owner),
      FFont3D_Type(NewDefaultPanelFont()),
      FFont2D_Type(NewDefaultPanelFont()) {
    MaskFloatingPointExceptions();
    // The fonts are built with the context; the configuration they are looked
    // up in loads meanwhile.
    platform::LoadFontsAhead();
}

TRenderPort::~TRenderPort() {
    // The window goes first, while this object is still a TRenderPort, so that
    // WM_DESTROY reaches WMDestroy and releases the fonts' lists, the context,
    // the palette and the device context. WMDestroy does not read the font
    // descriptions, so freeing them afterwards changes nothing it sees.
    DestroyWindowHandle();
    renderport::DebugOutput::Forget(*this);
    delete FFont3D_Type;
    FFont3D_Type = nullptr;
    delete FFont2D_Type;
    FFont2D_Type = nullptr;
}

void TRenderPort::SetPFDPixelType(TPFDPixelTypes Value) {
    FPixelType = Value;
    FPixelTypeCode = Value == f_PFD_TYPE_RGBA ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
}

// Support for GDI and double buffering exclude each other: the pair acts as a
// two-way switch whose newly requested side wins.
void TRenderPort::SetPFDFlags(TPFDFlagSet Value) {
    const bool gdi = Value.Contains(f_PFD_SUPPORT_GDI);
    const bool doubleBuffer = Value.Contains(f_PFD_DOUBLEBUFFER);
    const bool currentGdi = FPFDFlags.Contains(f_PFD_SUPPORT_GDI);
    if (gdi && doubleBuffer) {
        if (currentGdi)
            Value >> f_PFD_SUPPORT_GDI;
        else
            Value >> f_PFD_DOUBLEBUFFER;
    } else if (!gdi && !doubleBuffer) {
        if (currentGdi)
            Value << f_PFD_DOUBLEBUFFER;
        else
            Value << f_PFD_SUPPORT_GDI;
    }
    FPFDFlags = Value;
}

void TRenderPort::SetPFDNumColorBits(std::uint8_t Value) { FcColorBits = Value; }

void TRenderPort::SetPFDNumDepthBits(std::uint8_t Value) { FcDepthBits = Value; }

void TRenderPort::SetOpenGLPixelsPerInch(std::int32_t Value) { FPixelsPerInch = Value; }

void TRenderPort::SetOpenGLPrintScale(TOpenGLPrintScale Value) { FPrintScale = Value; }

void TRenderPort::SetFont3DFormat(TFont3DFormat Value) {
    FFont3D_Format = Value;
    FWGLFontFormat = Value == f_WGL_FONT_LINES ? WGL_FONT_LINES : WGL_FONT_POLYGONS;
}

// The font setters copy attributes into the panel's own objects, whose
// identity never changes; the panel keeps no reference to Value.
void TRenderPort::SetFont3DType(const TFont* Value) {
    if (Value != nullptr && FFont3D_Type != nullptr) FFont3D_Type->Assign(*Value);
}

void TRenderPort::SetFont(const TFont* Value) {
    if (Value != nullptr && FFont2D_Type != nullptr) FFont2D_Type->Assign(*Value);
}
