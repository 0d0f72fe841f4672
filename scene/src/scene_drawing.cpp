// Scene drawing: one frame of the sphere, the extruded 3D text above it and
// the raster text near the panel's top-left corner.
#include <GL/gl.h>
#include <GL/glu.h>

#include "MDI_Child.h"

using namespace cls;

namespace {

constexpr GLdouble kSphereRadius = 1.0;
constexpr GLint kSphereSlices = 20;
constexpr GLint kSphereStacks = 20;
constexpr GLfloat kTextScale = 0.75f;
constexpr const char* kText3D = "POLYVIEW";
constexpr const char* kText2D = "Raster Text";
constexpr GLint kRasterX = 20;  // pixels right of the panel's left edge
constexpr GLint kRasterY = 20;  // pixels down from its top edge
// The 3D text takes its own x and y as texture coordinates s and t.
constexpr GLint kTextPlaneS[4] = {1, 0, 0, 0};
constexpr GLint kTextPlaneT[4] = {0, 1, 0, 0};

}  // namespace

void TChild::RenderPort1Paint(TObject*) {
    glClearColor(BackgroundRGBA[0], BackgroundRGBA[1], BackgroundRGBA[2], BackgroundRGBA[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sphere, its polar axis turned up, below the centre.
    glPushMatrix();
    glTranslated(0.0, -0.5, -4.0);
    glRotatef(AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(ScaleX, ScaleY, ScaleZ);
    glColor4f(ObjectRGBA[0], ObjectRGBA[1], ObjectRGBA[2], ObjectRGBA[3]);
    if (GLUquadric* sphere = gluNewQuadric()) {
        gluQuadricDrawStyle(sphere, GLU_FILL);
        gluQuadricNormals(sphere, GLU_SMOOTH);
        if (Texture->Checked()) gluQuadricTexture(sphere, GL_TRUE);
        gluSphere(sphere, kSphereRadius, kSphereSlices, kSphereStacks);
        gluDeleteQuadric(sphere);
    }
    glPopMatrix();

    // The 3D text above it, centred on the point it turns about.
    glPushMatrix();
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeniv(GL_S, GL_OBJECT_PLANE, kTextPlaneS);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeniv(GL_T, GL_OBJECT_PLANE, kTextPlaneT);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTranslated(0.0, 1.0, -4.0);
    glRotatef(AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(AngleX, 1.0f, 0.0f, 0.0f);
    glScalef(ScaleX, ScaleY, ScaleZ);
    glScalef(kTextScale, kTextScale, kTextScale);
    double size[3] = {0.0, 0.0, 0.0};
    RenderPort1->Get3DTextSize(kText3D, size);
    glTranslated(-size[0] / 2.0, -size[1] / 2.0, -size[2] / 2.0);
    RenderPort1->Draw3DText(kText3D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPopMatrix();

    // The raster text, unlit, in the current colour (the object colour set
    // above), one unit per pixel from the top-left corner.
    const bool lit = Lighting->Checked();
    if (lit) glDisable(GL_LIGHTING);
    const int width = RenderPort1->Width();
    const int height = RenderPort1->Height();
    // An empty panel has no pixel to put the text on; an orthographic volume
    // of no width or height is an OpenGL error, so it is not asked for.
    if (width > 0 && height > 0) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, width, height, 0.0, 1.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glRasterPos2i(kRasterX, kRasterY);
        RenderPort1->Draw2DText(kText2D);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    if (lit) glEnable(GL_LIGHTING);
}
