// The framebuffer objects multisampled and sRGB formats draw into under EGL.
// Mesa's software EGL window surfaces draw single-sampled whatever the
// configuration's EGL_SAMPLES says, and are sRGB-capable whatever colour
// space is asked; so such a format draws on a single-sampled surface with a
// framebuffer object of the binding's over it: a colour renderbuffer of the
// format's samples (GL_SRGB8_ALPHA8 for an sRGB format, else GL_RGBA8) and a
// depth and stencil one, bound in place of the default framebuffer. Before a
// frame is read it is resolved into the surface's back (or one) buffer, so
// every reader (the shown frame, capture, save, print, grab) sees the
// resolved picture.
//
// A framebuffer object belongs to the context it was made in, so each
// context drawing on the surface has one of its own, with storage of its own.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "egl.h"

using namespace winapi;

namespace platform::egl {
namespace {

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLenum DepthStencilFormat(const PIXELFORMATDESCRIPTOR& d) {
    if (d.cStencilBits > 0) return d.cDepthBits > 24 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH24_STENCIL8;
    if (d.cDepthBits > 24) return GL_DEPTH_COMPONENT32F;
    if (d.cDepthBits > 16) return GL_DEPTH_COMPONENT24;
    return d.cDepthBits > 0 ? GL_DEPTH_COMPONENT16 : GL_NONE;
}

// Gives the layer's renderbuffers storage of the surface's size.
void Store(const Surface& s, FramebufferLayer& layer) {
    const Format& format = *s.pixelFormat;
    const GLsizei samples = std::max(format.samples, 0);
    const GLint previous = Integer(GL_RENDERBUFFER_BINDING);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                     format.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, s.width, s.height);
    const GLenum depthStencil = DepthStencilFormat(format.descriptor);
    if (layer.depthStencil != 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, layer.depthStencil);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthStencil, s.width, s.height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    layer.width = s.width;
    layer.height = s.height;
}

FramebufferLayer* CurrentLayer(Surface& s) {
    const EGLContext context = eglGetCurrentContext();
    for (FramebufferLayer& layer : s.layers)
        if (layer.context == context) return &layer;
    return nullptr;
}

FramebufferLayer MakeLayer(const Surface& s) {
    FramebufferLayer layer;
    layer.context = eglGetCurrentContext();
    const GLint draw = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    glGenFramebuffers(1, &layer.framebuffer);
    glGenRenderbuffers(1, &layer.colour);
    const GLenum depthStencil = DepthStencilFormat(s.pixelFormat->descriptor);
    if (depthStencil != GL_NONE) glGenRenderbuffers(1, &layer.depthStencil);
    Store(s, layer);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer.colour);
    if (layer.depthStencil != 0) {
        const GLenum attachment = s.pixelFormat->descriptor.cStencilBits > 0
                                      ? GL_DEPTH_STENCIL_ATTACHMENT
                                      : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, layer.depthStencil);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    return layer;
}

// Whether `name` is one of the binding's framebuffer objects in the current
// context (it stands for the default framebuffer of some surface).
bool IsLayerOfCurrentContext(GLint name) {
    if (name == 0) return true;
    const EGLContext context = eglGetCurrentContext();
    bool found = false;
    ForEachSurface([&](Surface& s) {
        for (const FramebufferLayer& layer : s.layers)
            if (layer.context == context && static_cast<GLint>(layer.framebuffer) == name)
                found = true;
    });
    return found;
}

}  // namespace

bool DrawsThroughFramebuffer(const Surface& s) { return s.pixelFormat->throughFramebuffer; }

void BindLayer(Surface& s) {
    if (!DrawsThroughFramebuffer(s)) return;
    FramebufferLayer* layer = CurrentLayer(s);
    if (layer == nullptr) {
        s.layers.push_back(MakeLayer(s));
        layer = &s.layers.back();
    } else if (layer->width != s.width || layer->height != s.height) {
        Store(s, *layer);
    }
    // The owner's own framebuffer objects stay bound; what stands for a
    // default framebuffer becomes this surface's.
    if (IsLayerOfCurrentContext(Integer(GL_DRAW_FRAMEBUFFER_BINDING)))
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer->framebuffer);
    if (IsLayerOfCurrentContext(Integer(GL_READ_FRAMEBUFFER_BINDING)))
        glBindFramebuffer(GL_READ_FRAMEBUFFER, layer->framebuffer);
}

void ResolveLayer(Surface& s) {
    if (!DrawsThroughFramebuffer(s)) return;
    const FramebufferLayer* layer = CurrentLayer(s);
    if (layer == nullptr) return;
    const GLint draw = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read = Integer(GL_READ_FRAMEBUFFER_BINDING);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLint drawBuffer = Integer(GL_DRAW_BUFFER);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer->framebuffer);
    // The stored values are copied as they are: an sRGB frame shows encoded,
    // as an sRGB window would.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawBuffer(GL_BACK);
    glBlitFramebuffer(0, 0, layer->width, layer->height, 0, 0, s.width, s.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

void FreeLayers(Surface& s) {
    EGLDisplay display = Connection();
    if (s.layers.empty() || display == EGL_NO_DISPLAY) {
        s.layers.clear();
        return;
    }
    const EGLContext previous = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    for (const FramebufferLayer& layer : s.layers) {
        // Deleted in their own context, current without a surface for it.
        if (layer.context != previous &&
            !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, layer.context))
            continue;
        glDeleteFramebuffers(1, &layer.framebuffer);
        const GLuint renderbuffers[] = {layer.colour, layer.depthStencil};
        glDeleteRenderbuffers(2, renderbuffers);
    }
    if (eglGetCurrentContext() != previous)
        eglMakeCurrent(display, previousDraw, previousRead, previous);
    s.layers.clear();
}

void ForgetContextLayers(EGLContext context) {
    ForEachSurface([context](Surface& s) {
        s.layers.erase(
            std::remove_if(s.layers.begin(), s.layers.end(),
                           [context](const FramebufferLayer& l) { return l.context == context; }),
            s.layers.end());
    });
}

}  // namespace platform::egl
