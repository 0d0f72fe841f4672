// Scene set-up and projection: the rendering state the drawing expects, taken
// from the controls each time the panel creates its context, and the earth
// texture laid half transparent over the sphere.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>

#include "MDI_Child.h"
#include "earth_texture.h"
#include "scene_gl_state.h"
#include "texture_ahead.h"

using namespace cls;

using namespace scene_state;

namespace {

constexpr GLfloat kLightDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr GLfloat kLightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr double kFieldOfView = 45.0;  // vertical, degrees
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 20.0;
constexpr GLfloat kInitialLineWidth = 1.5f;
constexpr std::uint8_t kTextureAlpha = 128;

}  // namespace

// Scene windows' contexts share texture objects, so that windows showing the
// same earth image hold one copy of it.
void TChild::RenderPort1PreInit(TObject*) {
    if (earthTexture_ != nullptr) earthTexture_->ChooseShareGroup();
}

void TChild::RenderPort1Resize(TObject*) {
    const int width = RenderPort1->Width();
    const int height = RenderPort1->Height();
    // A panel 0 pixels high gets its width as aspect ratio: no division by zero.
    const double aspect = height == 0 ? static_cast<double>(width)
                                      : static_cast<double>(width) / static_cast<double>(height);
    // The viewport covers the drawing surface in device pixels; projections
    // stay in the panel's logical pixels.
    glViewport(0, 0, RenderPort1->DeviceWidth(), RenderPort1->DeviceHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, aspect, kNearPlane, kFarPlane);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}

void TChild::RenderPort1Init(TObject*) {
    RenderPort1Resize(nullptr);

    if (Verticies->Checked())
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    else if (Wireframe->Checked())
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    else if (Solid->Checked())
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glShadeModel(Smooth->Checked() ? GL_SMOOTH : GL_FLAT);

    SetLineAntialiasing(Antialiasing->Checked(), kInitialLineWidth);
    SetCapability(GL_TEXTURE_2D, Texture->Checked());

    // Normals stay unit length under the per-axis scaling of the drawing.
    glEnable(GL_NORMALIZE);
    glClearDepth(1.0);

    float LightRGBA[4];
    ColorToRGBA(LightColor->BrushColor(), LightRGBA);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightRGBA);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glEnable(GL_LIGHT0);
    SetCapability(GL_LIGHTING, Lighting->Checked());

    ColorToRGBA(BackgroundColor->BrushColor(), BackgroundRGBA);
    ColorToRGBA(ObjectColor->BrushColor(), ObjectRGBA);

    ScaleX = ScaleAt(RotX->Position());
    ScaleY = ScaleAt(RotY->Position());
    ScaleZ = ScaleAt(RotZ->Position());

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    setTimer1Enabled(Animate->Checked());

    // The first set-up takes the texture decoded ahead (the same as loading it now).
    BMPTexture* texture = textureAhead_ != nullptr
                              ? textureAhead_->Take()
                              : RenderPort1->LoadBMPTexture(kEarthTextureFile, true);
    textureAhead_.reset();
    if (texture != nullptr) {
        SetTextureAlpha(texture, kTextureAlpha);
        // The same picture already held in the share group is bound, not
        // uploaded again.
        const bool upload = earthTexture_ == nullptr || earthTexture_->Bind(*texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        if (upload)
            glTexImage2D(GL_TEXTURE_2D, 0, texture->Components, texture->Width, texture->Height, 0,
                         static_cast<GLenum>(texture->Format), static_cast<GLenum>(texture->Type),
                         texture->Data);
        // Nothing reads the record after the upload.
        DestroyBMPTexture(texture);
    } else {
        // No usable texture: the box goes grayed, then unchecked (each change
        // runs TextureClick, which switches texturing off and repaints), then
        // disabled for the rest of the window's life. No message.
        Texture->SetState(cbGrayed);
        Texture->SetChecked(false);
        Texture->setEnabled(false);
    }
}

void SetTextureAlpha(BMPTexture* Texture, std::uint8_t Alpha) {
    if (Texture == nullptr || Texture->Data == nullptr || Texture->Components != 4) return;
    if (Texture->Width <= 0 || Texture->Height <= 0) return;
    const std::size_t components = static_cast<std::size_t>(Texture->Components);
    const std::size_t end = static_cast<std::size_t>(Texture->Width) *
                            static_cast<std::size_t>(Texture->Height) * components;
    for (std::size_t i = 0; i < end; i += components) Texture->Data[i + 3] = Alpha;
}

// The one way the scene window turns a colour into OpenGL components.
void ColorToRGBA(TColor Color, float RGBA[4]) {
    const std::int32_t rgb = ColorToRGB(Color);
    RGBA[0] = static_cast<float>(rgb & 0xFF) / 255.0f;
    RGBA[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    RGBA[2] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    RGBA[3] = 1.0f;
}
