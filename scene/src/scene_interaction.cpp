// Scene interaction: render mode and options, colours, scale bars with their
// gang, the animation timer and the mouse drag. Each handler that changes the
// picture ends with a repaint that has finished when it returns.
#include <GL/gl.h>

#include "MDI_Child.h"
#include "scene_gl_state.h"

using namespace cls;

using namespace scene_state;

namespace {

constexpr float kTurnPerTick = 5.0f;   // degrees
constexpr float kTurnPerPixel = 0.2f;  // degrees
constexpr GLfloat kAntialiasedLineWidth = 1.25f;

void setPolygonMode(TRenderPort& Port, GLenum Mode) {
    Port.MakeRenderPortCurrent();
    glPolygonMode(GL_FRONT_AND_BACK, Mode);
    Port.MakeRenderPortNotCurrent();
    Port.Repaint();
}

}  // namespace

// ---------------------------------------------------------------- render mode

void TChild::VerticiesClick(TObject*) {
    if (Verticies->Checked()) setPolygonMode(*RenderPort1, GL_POINT);
}

void TChild::WireframeClick(TObject*) {
    if (Wireframe->Checked()) setPolygonMode(*RenderPort1, GL_LINE);
}

void TChild::SolidClick(TObject*) {
    if (Solid->Checked()) setPolygonMode(*RenderPort1, GL_FILL);
}

// ---------------------------------------------------------------- options

void TChild::LightingClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    SetCapability(GL_LIGHTING, Lighting->Checked());
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::SmoothClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    glShadeModel(Smooth->Checked() ? GL_SMOOTH : GL_FLAT);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::AntialiasingClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    SetLineAntialiasing(Antialiasing->Checked(), kAntialiasedLineWidth);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::TextureClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    SetCapability(GL_TEXTURE_2D, Texture->Checked());
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::AnimateClick(TObject*) { setTimer1Enabled(Animate->Checked()); }

// ---------------------------------------------------------------- colours

void TChild::BackgroundColorMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!ColorDialog1->Execute()) return;
    BackgroundColor->SetBrushColor(ColorDialog1->Color());
    ColorToRGBA(BackgroundColor->BrushColor(), BackgroundRGBA);
    RenderPort1->Repaint();
}

void TChild::LightColorMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!ColorDialog1->Execute()) return;
    LightColor->SetBrushColor(ColorDialog1->Color());
    float LightRGBA[4];
    ColorToRGBA(LightColor->BrushColor(), LightRGBA);
    RenderPort1->MakeRenderPortCurrent();
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightRGBA);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::ObjectColorMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!ColorDialog1->Execute()) return;
    ObjectColor->SetBrushColor(ColorDialog1->Color());
    ColorToRGBA(ObjectColor->BrushColor(), ObjectRGBA);
    RenderPort1->Repaint();
}

// ---------------------------------------------------------------- scale bars
//
// With Gang checked a change spreads: setting another bar to a new position
// runs that bar's handler before the setter returns, and each nested handler
// finds the bars it sets already in place except the one not yet reached.

void TChild::scaleBarChange(TTrackBar& Own, float& OwnScale, TTrackBar& Other1, TTrackBar& Other2) {
    if (Link->Checked()) {
        const float scale = ScaleAt(Own.Position());
        ScaleZ = scale;
        ScaleY = scale;
        ScaleX = scale;
        // Own's position is read again: a nested handler may have moved it.
        Other1.SetPosition(Own.Position());
        Other2.SetPosition(Own.Position());
    } else {
        OwnScale = ScaleAt(Own.Position());
    }
    RenderPort1->Repaint();
}

void TChild::RotXChange(TObject*) { scaleBarChange(*RotX, ScaleX, *RotY, *RotZ); }

void TChild::RotYChange(TObject*) { scaleBarChange(*RotY, ScaleY, *RotX, *RotZ); }

void TChild::RotZChange(TObject*) { scaleBarChange(*RotZ, ScaleZ, *RotX, *RotY); }

// ---------------------------------------------------------------- animation

void TChild::Timer1Timer(TObject*) {
    AngleY += kTurnPerTick;
    RenderPort1->Repaint();
}

// ---------------------------------------------------------------- mouse drag
//
// The drag is governed by MouseDragging alone: the panel keeps the mouse while
// its left button is down, so a drag goes on outside it and ends at the release.

void TChild::RenderPort1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != TMouseButton::mbLeft) return;
    MouseDragging = true;
    LastMouseX = X;
    LastMouseY = Y;
}

void TChild::RenderPort1MouseMove(TObject*, TShiftState, int X, int Y) {
    if (!MouseDragging) return;
    AngleY += static_cast<float>(X - LastMouseX) * kTurnPerPixel;
    AngleX += static_cast<float>(Y - LastMouseY) * kTurnPerPixel;
    LastMouseX = X;
    LastMouseY = Y;
    RenderPort1->Repaint();
}

void TChild::RenderPort1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == TMouseButton::mbLeft) MouseDragging = false;
}
