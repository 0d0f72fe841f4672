#include "adopted_glx_format.h"

#include <QtGui/qopenglcontext_platform.h>
#include <QOpenGLContext>

#include <GL/glx.h>

namespace classlib {

QOpenGLContext* AdoptGlxContext(void* Display, void* Context, void* Config, QOpenGLContext* Share) {
    auto* context = static_cast<GLXContext>(Context);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The visual of the configuration: the same buffers, read with their samples.
    XVisualInfo* visual = glXGetVisualFromFBConfig(static_cast<::Display*>(Display),
                                                   static_cast<GLXFBConfig>(Config));
    if (visual != nullptr) {
        // Qt frees the visual.
        return QNativeInterface::QGLXContext::fromNative(context, visual, Share);
    }
#else
    (void)Display;
    (void)Config;
#endif
    return QNativeInterface::QGLXContext::fromNative(context, Share);
}

}  // namespace classlib
