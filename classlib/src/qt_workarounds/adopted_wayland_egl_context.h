// Qt 6.4's Wayland platform adopts no EGL context.
//
// What goes wrong: QNativeInterface::QEGLContext::fromNative(context,
// display, share) returns null, with no warning, on Qt's Wayland platform,
// also for a context made on Qt's own EGLDisplay: the platform offers no way
// to adopt a native context, so a context made outside Qt never becomes a
// QOpenGLContext and Qt's GL classes (which act on the current
// QOpenGLContext) cannot be used with it. Letting Qt make the context instead
// is no way round: while it draws window decorations of its own, Qt adds 8
// alpha bits to every format it is asked for, and robust or no-error
// contexts cannot be asked of it at all.
//
// What is done instead: the context is wrapped in a platform context of our
// own, which Qt takes as it takes its own. Qt makes it current with no
// surface (EGL_KHR_surfaceless_context); the caller then binds the surface it
// draws on. It also answers Qt's EGL native interface.
//
// Seen on: Qt 6.4.2 (Debian 12) with weston 10 and Mesa 22.3. The test
// wayland:QtGLClasses.QtsOwnAdoptionGivesNoContextOnWayland shows it:
// fromNative returns null for the panel's context.
#pragma once

class QOpenGLContext;

namespace classlib {

// A QOpenGLContext for the EGL context `Context` of configuration `Config` on
// `Display` (Qt's own EGL display), in `Share`'s share group (may be null; the
// native contexts must share their objects). `DoubleBuffered` tells the swap
// behaviour its format() reports; the rest of format() is read from the
// configuration and the context itself. The context stays the caller's: the
// QOpenGLContext must be deleted before it. Null where the workaround does not
// apply (other Qt versions) or the context cannot be made current.
QOpenGLContext* AdoptWaylandEglContext(void* Display, void* Context, void* Config,
                                       bool DoubleBuffered, QOpenGLContext* Share);

}  // namespace classlib
