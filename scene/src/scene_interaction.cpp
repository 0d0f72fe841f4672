// Scene interaction: render mode and options, colours, scale bars with their
// gang, the animation timer and the mouse drag. Each handler that changes the
// picture ends with a repaint that has finished when it returns.
#include <GL/gl.h>

#include "MDI_Child.h"

namespace {

constexpr float kScalePerStep = 0.02f;
constexpr float kTurnPerTick = 5.0f;     // degrees
constexpr float kTurnPerPixel = 0.2f;    // degrees
constexpr GLfloat kAntialiasedLineWidth = 1.25f;
constexpr GLfloat kPlainLineWidth = 1.0f;

void setCapability(GLenum Capability, bool Enabled) {
    if (Enabled)
        glEnable(Capability);
    else
        glDisable(Capability);
}

}  // namespace

// ---------------------------------------------------------------- render mode

void TChild::VerticiesClick(TObject*) {
    if (!Verticies->Checked()) return;
    RenderPort1->MakeRenderPortCurrent();
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::WireframeClick(TObject*) {
    if (!Wireframe->Checked()) return;
    RenderPort1->MakeRenderPortCurrent();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::SolidClick(TObject*) {
    if (!Solid->Checked()) return;
    RenderPort1->MakeRenderPortCurrent();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

// ---------------------------------------------------------------- options

void TChild::LightingClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    setCapability(GL_LIGHTING, Lighting->Checked());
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
    const bool antialiased = Antialiasing->Checked();
    if (antialiased) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(antialiased ? kAntialiasedLineWidth : kPlainLineWidth);
    RenderPort1->MakeRenderPortNotCurrent();
    RenderPort1->Repaint();
}

void TChild::TextureClick(TObject*) {
    RenderPort1->MakeRenderPortCurrent();
    setCapability(GL_TEXTURE_2D, Texture->Checked());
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

void TChild::RotXChange(TObject*) {
    if (Link->Checked()) {
        const float scale = static_cast<float>(RotX->Position()) * kScalePerStep;
        ScaleZ = scale;
        ScaleY = scale;
        ScaleX = scale;
        RotY->SetPosition(RotX->Position());
        RotZ->SetPosition(RotX->Position());
    } else {
        ScaleX = static_cast<float>(RotX->Position()) * kScalePerStep;
    }
    RenderPort1->Repaint();
}

void TChild::RotYChange(TObject*) {
    if (Link->Checked()) {
        const float scale = static_cast<float>(RotY->Position()) * kScalePerStep;
        ScaleZ = scale;
        ScaleY = scale;
        ScaleX = scale;
        RotX->SetPosition(RotY->Position());
        RotZ->SetPosition(RotY->Position());
    } else {
        ScaleY = static_cast<float>(RotY->Position()) * kScalePerStep;
    }
    RenderPort1->Repaint();
}

void TChild::RotZChange(TObject*) {
    if (Link->Checked()) {
        const float scale = static_cast<float>(RotZ->Position()) * kScalePerStep;
        ScaleZ = scale;
        ScaleY = scale;
        ScaleX = scale;
        RotX->SetPosition(RotZ->Position());
        RotY->SetPosition(RotZ->Position());
    } else {
        ScaleZ = static_cast<float>(RotZ->Position()) * kScalePerStep;
    }
    RenderPort1->Repaint();
}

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
