// TChild, the scene window: an MDI child that shows the demonstration scene in
// its panel RenderPort1 and offers a control pane on its left. Its controls,
// their settings and which handler serves which control are fixed by its form
// description (MDI_Child.ui); this class holds the constructor and handlers.
//
// Handlers are split by concern: set-up and projection (scene_setup.cpp),
// drawing (scene_drawing.cpp), interaction (scene_interaction.cpp).
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "classlib/ColorDialog.h"
#include "classlib/Controls.h"
#include "classlib/Forms.h"
#include "classlib/Shape.h"
#include "classlib/StdCtrls.h"
#include "renderport/RenderPort.h"
#include "ui_MDI_Child.h"

namespace scene_texture {
class TextureAhead;
class WindowTexture;
}  // namespace scene_texture

class QCloseEvent;
class QMdiArea;
class QTimer;

class TChild : public QWidget, public Ui::Child {
    Q_OBJECT

public:
    // The class library's names as the handlers spell them (and the form's
    // connections name them).
    using TObject = cls::TObject;
    using TComponent = cls::TComponent;
    using TColor = cls::TColor;
    using TColorDialog = cls::TColorDialog;
    using TMouseButton = cls::TMouseButton;
    using TShiftState = cls::TShiftState;
    using TCloseAction = cls::TCloseAction;

    // Builds the form inside the MDI frame: `Owner` is the frame (the window
    // then goes with it) or the application object (the window then lies in
    // the application's MDI frame; whoever holds it destroys it at the end).
    // The window is shown at once at a place the frame chooses. Throws
    // Exception when there is no MDI frame to hold it.
    explicit TChild(TComponent* Owner);
    ~TChild() override;

    // The MDI window the form is shown in.
    QMdiSubWindow* MDIWindow() const { return frame_; }
    // The client size the form was designed with (its MDI window adds its
    // title bar and border around it).
    QSize DesignedSize() const { return designedSize_; }

    // Components without a window.
    QTimer* Timer1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;

    // The window's state, beside what its controls hold.
    float BackgroundRGBA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float ObjectRGBA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float ScaleX = 0.0f;
    float ScaleY = 0.0f;
    float ScaleZ = 0.0f;
    float AngleY = 0.0f;  // degrees about the vertical axis, never wrapped
    float AngleX = 0.0f;  // degrees about the horizontal axis, never wrapped
    bool MouseDragging = false;
    std::int32_t LastMouseX = 0;
    std::int32_t LastMouseY = 0;

public slots:
    // ---- set-up and projection (panel callbacks)
    void RenderPort1PreInit(TObject* Sender);
    void RenderPort1Init(TObject* Sender);
    void RenderPort1Resize(TObject* Sender);
    // ---- drawing (panel callback)
    void RenderPort1Paint(TObject* Sender);
    // ---- interaction
    void RenderPort1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);
    void RenderPort1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void RenderPort1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void VerticiesClick(TObject* Sender);
    void WireframeClick(TObject* Sender);
    void SolidClick(TObject* Sender);
    void LightingClick(TObject* Sender);
    void SmoothClick(TObject* Sender);
    void AntialiasingClick(TObject* Sender);
    void TextureClick(TObject* Sender);
    void AnimateClick(TObject* Sender);
    void BackgroundColorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);
    void LightColorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ObjectColorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void RotXChange(TObject* Sender);
    void RotYChange(TObject* Sender);
    void RotZChange(TObject* Sender);
    void Timer1Timer(TObject* Sender);

public:
    // ---- lifecycle: the form's OnClose
    void FormClose(TObject* Sender, TCloseAction& Action);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void showInMDIFrame(QMdiArea& Client);
    // Timer1's Enabled: enabling a running timer leaves its interval running.
    void setTimer1Enabled(bool Enabled);
    // One scale bar's Change: with Link checked all three scales follow it and
    // the two other bars are set to its position, in that order; else only its
    // own scale changes. Then a repaint.
    void scaleBarChange(TTrackBar& Own, float& OwnScale, TTrackBar& Other1, TTrackBar& Other2);

    QPointer<QMdiSubWindow> frame_;
    // The same window as a plain object: while it is being destroyed it is no
    // QMdiSubWindow any more, and frame_ must not be converted then.
    QPointer<QObject> frameObject_;
    bool frameGoing_ = false;
    QSize designedSize_;
    // The earth texture this window shows, shared with the other scene
    // windows that show the same picture.
    std::unique_ptr<scene_texture::WindowTexture> earthTexture_;
    // The texture file decoded while the panel's context and fonts are made,
    // for its first set-up.
    std::unique_ptr<scene_texture::TextureAhead> textureAhead_;
};

// The scene window created at start-up.
extern TChild* Child;

// The earth texture's file, read from the working folder.
inline constexpr const char* kEarthTextureFile = "earth.bmp";

// Sets the alpha byte of every texel of an RGBA texture to `Alpha`; textures
// of other component counts are left as they are.
void SetTextureAlpha(BMPTexture* Texture, std::uint8_t Alpha);

// A colour as four OpenGL components: ColorToRGB, then red, green and blue
// from bits 0-7, 8-15 and 16-23, each byte b as b / 255; alpha 1.
void ColorToRGBA(cls::TColor Color, float RGBA[4]);
