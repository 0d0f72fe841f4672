/*
 * Wraps a caller's existing EGL context in a QOpenGLContext on Qt before 6.5; from 6.5 on a stub
 * returns null. AdoptWaylandEglContext first fills a QSurfaceFormat from the EGL configuration,
 * then makes the context current for a moment through SurfacelessScope so that ReadContextFormat
 * can ask it for version, profile and options. Only when that succeeds does it create the
 * QOpenGLContext and hand it a WaylandEglContext, which answers Qt's later calls from the handles
 * and format stored in it. The native context is neither created nor destroyed here.
 */
#include "adopted_wayland_egl_context.h"

#include <QOpenGLContext>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <QtGui/private/qopenglcontext_p.h>
#include <QtGui/qopenglcontext_platform.h>
#include <qpa/qplatformopenglcontext.h>

#include <cstdio>
#include <cstring>
#endif

namespace classlib {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

namespace {

// The caller's EGL context as Qt's platform context. Qt makes it current with
// no surface; the caller binds its own surface afterwards, and presents what
// is drawn there itself.
class WaylandEglContext final : public QPlatformOpenGLContext,
                                public QNativeInterface::QEGLContext {
public:
    // Only copies the handles, and the class has no destructor that destroys them, so deleting the
    // wrapper leaves the EGL context to the caller.
    WaylandEglContext(EGLDisplay Display, EGLContext Context, EGLConfig Config, EGLenum Api,
                      const QSurfaceFormat& Format, bool Sharing)
        : display_(Display),
          context_(Context),
          config_(Config),
          api_(Api),
          format_(Format),
          sharing_(Sharing) {}

    QSurfaceFormat format() const override { return format_; }
    void swapBuffers(QPlatformSurface*) override {}
    bool makeCurrent(QPlatformSurface*) override {
        // The bound API is per-thread state that eglGetCurrentContext and a release with
        // EGL_NO_CONTEXT go by, so it is set to the context's own API on each call.
        eglBindAPI(api_);
        // This also drops a surface the caller had bound to the context, so the caller has to bind
        // it again after each makeCurrent.
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    void doneCurrent() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    bool isSharing() const override { return sharing_; }
    QFunctionPointer getProcAddress(const char* Name) override { return eglGetProcAddress(Name); }

    EGLContext nativeContext() const override { return context_; }
    EGLConfig config() const override { return config_; }
    EGLDisplay display() const override { return display_; }

private:
    EGLDisplay display_;
    EGLContext context_;
    EGLConfig config_;
    EGLenum api_;
    QSurfaceFormat format_;
    bool sharing_;
};

// Makes the context current with no surface for the life of the object,
// then makes current again what was current before.
class SurfacelessScope {
public:
    // The previous state is read in the member initialisers, before the body binds Api, because
    // EGL answers these queries for the API bound at that moment.
    SurfacelessScope(EGLDisplay Display, EGLContext Context, EGLenum Api)
        : display_(Display),
          savedApi_(eglQueryAPI()),
          savedDisplay_(eglGetCurrentDisplay()),
          savedDraw_(eglGetCurrentSurface(EGL_DRAW)),
          savedRead_(eglGetCurrentSurface(EGL_READ)),
          savedContext_(eglGetCurrentContext()) {
        eglBindAPI(Api);
        made_ = eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context) == EGL_TRUE;
    }
    ~SurfacelessScope() {
        if (savedContext_ != EGL_NO_CONTEXT)
            eglMakeCurrent(savedDisplay_, savedDraw_, savedRead_, savedContext_);
        else
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // The release in the else branch acts on the bound API, so the saved one goes back only
        // after it. EGL_NONE is not a value eglBindAPI accepts, so it is left out.
        if (savedApi_ != EGL_NONE) eglBindAPI(savedApi_);
    }
    SurfacelessScope(const SurfacelessScope&) = delete;
    SurfacelessScope& operator=(const SurfacelessScope&) = delete;

    bool Made() const { return made_; }

private:
    EGLDisplay display_;
    EGLenum savedApi_;
    EGLDisplay savedDisplay_;
    EGLSurface savedDraw_;
    EGLSurface savedRead_;
    EGLContext savedContext_;
    bool made_ = false;
};

// A query that fails counts as 0, so a size EGL cannot tell is reported as no such buffer.
EGLint ConfigAttribute(EGLDisplay Display, EGLConfig Config, EGLint Attribute) {
    EGLint value = 0;
    return eglGetConfigAttrib(Display, Config, Attribute, &value) ? value : 0;
}

// Version, profile and options, asked of the current context as Qt asks of
// its own; only what the version has is asked, so no error is left behind.
bool ReadContextFormat(QSurfaceFormat& Format) {
    using GetString = const GLubyte* (*)(GLenum);
    using GetIntegerv = void (*)(GLenum, GLint*);
    // Both functions act on whatever context is current, so this must run while a SurfacelessScope
    // holds the context.
    auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
    auto getIntegerv = reinterpret_cast<GetIntegerv>(eglGetProcAddress("glGetIntegerv"));
    if (getString == nullptr || getIntegerv == nullptr) return false;
    const auto* version = reinterpret_cast<const char*>(getString(GL_VERSION));
    if (version == nullptr) return false;
    const bool es = std::strncmp(version, "OpenGL ES", 9) == 0;
    // ES puts words before the number: "OpenGL ES 3.2" is moved on to "3.2". A desktop string
    // starts with the number, so "4.6 ..." is parsed as it stands, giving 4 and 6.
    if (es) version += std::strcspn(version, "0123456789");
    int major = 0;
    int minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    Format.setRenderableType(es ? QSurfaceFormat::OpenGLES : QSurfaceFormat::OpenGL);
    Format.setVersion(major, minor);
    if (es) return true;
    // Desktop GL has context flags from 3.0 and the profile mask from 3.2: a 2.1 context returns
    // here, 3.1 is asked for its flags only, and 4.6 for both.
    if (major < 3) {
        Format.setOption(QSurfaceFormat::DeprecatedFunctions);
        return true;
    }
    GLint flags = 0;
    getIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (!(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT))
        Format.setOption(QSurfaceFormat::DeprecatedFunctions);
    if (flags & GL_CONTEXT_FLAG_DEBUG_BIT) Format.setOption(QSurfaceFormat::DebugContext);
    if (major > 3 || (major == 3 && minor >= 2)) {
        GLint profile = 0;
        getIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if (profile & GL_CONTEXT_CORE_PROFILE_BIT)
            Format.setProfile(QSurfaceFormat::CoreProfile);
        else if (profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT)
            Format.setProfile(QSurfaceFormat::CompatibilityProfile);
    }
    return true;
}

}  // namespace

QOpenGLContext* AdoptWaylandEglContext(void* Display, void* Context, void* Config,
                                       bool DoubleBuffered, QOpenGLContext* Share) {
    if (Display == nullptr || Context == nullptr) return nullptr;
    auto* display = static_cast<EGLDisplay>(Display);
    auto* context = static_cast<EGLContext>(Context);
    auto* config = static_cast<EGLConfig>(Config);
    EGLint clientType = EGL_OPENGL_API;
    // The client type comes back as the same constant eglBindAPI takes, so it serves directly as
    // the API to bind.
    if (!eglQueryContext(display, context, EGL_CONTEXT_CLIENT_TYPE, &clientType)) return nullptr;
    const auto api = static_cast<EGLenum>(clientType);

    // The buffers are the configuration's; the swap behaviour is the caller's
    // surface's, which the configuration does not tell.
    QSurfaceFormat format;
    format.setRedBufferSize(ConfigAttribute(display, config, EGL_RED_SIZE));
    format.setGreenBufferSize(ConfigAttribute(display, config, EGL_GREEN_SIZE));
    format.setBlueBufferSize(ConfigAttribute(display, config, EGL_BLUE_SIZE));
    format.setAlphaBufferSize(ConfigAttribute(display, config, EGL_ALPHA_SIZE));
    format.setDepthBufferSize(ConfigAttribute(display, config, EGL_DEPTH_SIZE));
    format.setStencilBufferSize(ConfigAttribute(display, config, EGL_STENCIL_SIZE));
    format.setSamples(ConfigAttribute(display, config, EGL_SAMPLES));
    format.setSwapBehavior(DoubleBuffered ? QSurfaceFormat::DoubleBuffer
                                          : QSurfaceFormat::SingleBuffer);
    {
        // The scope ends before any Qt object is made: what was current is restored by then, and a
        // null return has nothing to free.
        const SurfacelessScope current(display, context, api);
        if (!current.Made() || !ReadContextFormat(format)) return nullptr;
    }

    // The caller owns the returned object, which in turn owns the platform context given to
    // adopt() and deletes it with itself.
    auto* adopted = new QOpenGLContext;
    // Qt puts the adopted context in Share's group when its platform context
    // says it shares.
    adopted->setShareContext(Share);
    // The sharing flag follows Share: if it were false, Qt would clear the share context set above
    // and make a new group.
    QOpenGLContextPrivate::get(adopted)->adopt(
        new WaylandEglContext(display, context, config, api, format, Share != nullptr));
    return adopted;
}

#else

QOpenGLContext* AdoptWaylandEglContext(void*, void*, void*, bool, QOpenGLContext*) {
    return nullptr;
}

#endif

}  // namespace classlib
