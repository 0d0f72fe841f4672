// Designer registration of the panel. Only the designer calls Register; the
// program never does.
#include "classlib/DesignIntf.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

using RP = TRenderPort;

// In design mode the panel is a plain widget showing the button face; it is
// put there before it has a parent, so that no native window comes first.
QWidget* CreateDesignPanel(QWidget* Parent) {
    auto* panel = new TRenderPort(nullptr);
    panel->SetDesigning(true);
    panel->setParent(Parent);
    return panel;
}

// The published properties with their stored defaults. The two fonts are
// written as the fonts' own attributes, whatever they hold. Font3D_Extrustion
// is written whatever it holds too: leaving out 0.0 would read back as the
// constructor's 0.1, and flat text would come back extruded.
std::vector<TPublishedProperty> PublishedProperties() {
    return {
        {"PixelType", QVariant::fromValue(RP::f_PFD_TYPE_RGBA)},
        {"PFDFlags", QVariant::fromValue(TPFDFlagBits::Set())},
        {"cColorBits", 32},
        {"cDepthBits", 32},
        {"GLSwapBuffers", QVariant::fromValue(RP::Auto)},
        {"PixelsPerInch", 96},
        {"PrintScale", QVariant::fromValue(RP::pglProportional)},
        {"Font3D_Enabled", false},
        {"Font3D_Type", QVariant()},
        {"Font3D_FirstGylph", 32},
        {"Font3D_NumGylph", 96},
        {"Font3D_MaxDeviation", 0.0},
        {"Font3D_Extrustion", QVariant()},
        {"Font3D_Format", QVariant::fromValue(RP::f_WGL_FONT_POLYGONS)},
        {"Font2D_Enabled", false},
        {"Font2D_Type", QVariant()},
        {"Font2D_FirstGylph", 32},
        {"Font2D_NumGylph", 96},
        {"cStencilBits", 0},
        {"cAlphaBits", 0},
        {"cAccumBits", 0},
        {"Samples", 0},
        {"SRGBCapable", false},
        {"GLVersionMajor", 0},
        {"GLVersionMinor", 0},
        {"GLProfile", QVariant::fromValue(RP::glp_Compatibility)},
        {"GLContextFlags", QVariant::fromValue(TGLContextFlagBits::Set())},
        {"SwapInterval", -1},
    };
}

}  // namespace

void cls::Register() {
    RegisterComponents("OpenGL_Qx", {{"TRenderPort", CreateDesignPanel, PublishedProperties()}});
}
