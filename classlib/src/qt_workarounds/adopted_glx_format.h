// Qt 6.4 adopts a GLX context made from a framebuffer configuration with a
// format that has no multisampling.
//
// What goes wrong: QNativeInterface::QGLXContext::fromNative(context, share),
// the overload for a context made from a GLXFBConfig (glXCreateNewContext,
// glXCreateContextAttribsARB), gives a QOpenGLContext whose format() says
// samples -1 when the context's configuration has 4 samples. The overload for
// a context of a visual, fromNative(context, visualInfo, share), reads the
// samples from the visual and reports them; it takes the XVisualInfo handed
// to it as its own and frees it (freeing it too is a double free).
//
// Seen on: Qt 6.4.2 (Debian 12), xcb, Mesa 22.3. The test
// QtGLClasses.FormatTellsWhatTheContextWasGranted shows it: adopted through
// the configuration, the 4-sample context's format() says samples -1.
#pragma once

class QOpenGLContext;

namespace classlib {

// Adopts the GLX context `Context` of the framebuffer configuration `Config`
// on `Display` (Qt's own X connection) into `Share`'s share group (may be
// null), with a format() that tells its samples; null when Qt cannot.
QOpenGLContext* AdoptGlxContext(void* Display, void* Context, void* Config, QOpenGLContext* Share);

}  // namespace classlib
