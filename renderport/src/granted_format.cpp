// TRenderPort: what its context was granted, asked of the driver itself, and
// whether the context has display lists for the fonts.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "callback_scope.h"
#include "current_context.h"
#include "renderport/RenderPort.h"

using namespace winapi;

namespace {

GLint Integer(GLenum Name) {
    GLint value = 0;
    glGetIntegerv(Name, &value);
    return value;
}

bool IsES() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0;
}

// The buffer sizes of the framebuffer drawn to: the default one's back (or
// only) buffer, or colour attachment 0 of a framebuffer object the binding
// draws into. Attachment queries work in every profile, unlike GL_RED_BITS.
void ReadBufferSizes(TRenderPort::TGLFormat& Format, bool DoubleBuffer, bool ES) {
    const GLint framebuffer = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    GLenum colour = GL_COLOR_ATTACHMENT0;
    GLenum depth = GL_DEPTH_ATTACHMENT;
    GLenum stencil = GL_STENCIL_ATTACHMENT;
    if (framebuffer == 0) {
        colour = ES ? GL_BACK : DoubleBuffer ? GL_BACK_LEFT : GL_FRONT_LEFT;
        depth = GL_DEPTH;
        stencil = GL_STENCIL;
    }
    // An attachment that is not there (no stencil buffer) has no sizes to
    // ask: asking would raise an error in the owner's context.
    auto size = [](GLenum attachment, GLenum what) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        GLint value = 0;
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, what, &value);
        return value;
    };
    Format.RedBits = size(colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    Format.GreenBits = size(colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    Format.BlueBits = size(colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    Format.AlphaBits = size(colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    Format.SRGB = size(colour, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) == GL_SRGB;
    Format.DepthBits = size(depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    Format.StencilBits = size(stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
}

// Double buffering is the window's: asked of the default framebuffer, also
// where a framebuffer object is drawn into in its place (GL_DOUBLEBUFFER
// answers for the draw framebuffer).
bool WindowDoubleBuffered() {
    const GLint framebuffer = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    if (framebuffer != 0) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    GLboolean doubleBuffer = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    if (framebuffer != 0) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    return doubleBuffer == GL_TRUE;
}

TRenderPort::TGLFormat ReadCurrent() {
    TRenderPort::TGLFormat format;
    format.DoubleBuffer = WindowDoubleBuffered();
    const bool es = IsES();
    format.MajorVersion = Integer(GL_MAJOR_VERSION);
    format.MinorVersion = Integer(GL_MINOR_VERSION);
    const GLint profile = es ? 0 : Integer(GL_CONTEXT_PROFILE_MASK);
    format.Profile = es                                        ? TRenderPort::glp_ES
                     : (profile & GL_CONTEXT_CORE_PROFILE_BIT) ? TRenderPort::glp_Core
                                                               : TRenderPort::glp_Compatibility;
    const GLint flags = Integer(GL_CONTEXT_FLAGS);
    if (flags & GL_CONTEXT_FLAG_DEBUG_BIT) format.Flags << TRenderPort::gcf_Debug;
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT)
        format.Flags << TRenderPort::gcf_ForwardCompatible;
    if (flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT) format.Flags << TRenderPort::gcf_Robust;
    if (flags & GL_CONTEXT_FLAG_NO_ERROR_BIT) format.Flags << TRenderPort::gcf_NoError;
    ReadBufferSizes(format, format.DoubleBuffer, es);
    format.Samples = Integer(GL_SAMPLES);
    return format;
}

}  // namespace

TRenderPort::TGLFormat TRenderPort::GrantedFormat() {
    if (!renderport::OnGuiThread("GrantedFormat")) return {};
    if (FRenderContext == nullptr) return {};
    if (FGranted) return *FGranted;
    const renderport::CurrentContextGuard previous;
    if (previous.Saved() != FRenderContext && !wglMakeCurrent(FWindowDC, FRenderContext)) return {};
    PrepareOwnContext();
    FGranted = ReadCurrent();
    const DWORD code = GetLastError();
    FGranted->SwapInterval = wglGetSwapIntervalEXT();
    SetLastError(code);
    return *FGranted;
}

bool TRenderPort::ContextHasDisplayLists() const {
    if (FGLVersionMajor == 0 && FGLVersionMinor == 0) return true;
    if (IsES()) return false;
    if (Integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) return false;
    return !(Integer(GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
}
