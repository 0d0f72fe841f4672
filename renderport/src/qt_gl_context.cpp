// Qt's view of the panels' rendering contexts: see qt_gl_context.h.
#include "qt_gl_context.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qopenglcontext_platform.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>

#include <GL/gl.h>

#include <map>
#include <memory>
#include <set>

#include "callback_scope.h"
#include "platform/platform.h"
#include "qt_workarounds/adopted_context_share_group.h"
#include "qt_workarounds/adopted_glx_format.h"
#include "qt_workarounds/adopted_wayland_egl_context.h"
#include "renderport/RenderPort.h"

using namespace winapi;

namespace renderport::qt_gl {

namespace {

struct Entry {
    HDC dc = nullptr;            // the panel's device context the context draws on
    bool doubleBuffered = true;  // its pixel format's
    HGLRC source = nullptr;      // the context it was made sharing lists with
    void* native = nullptr;      // the window-system context adopted (or refused)
    std::unique_ptr<QOpenGLContext> adopted;
    // What Qt makes the context current on; the binding then binds the
    // panel's surface instead.
    std::unique_ptr<QOffscreenSurface> surface;
    // Made current on the panel's surface through MakeCurrent.
    bool bound = false;
    // Adopted before that: Qt's window had the context's first binding,
    // which set the viewport and scissor box to its size.
    bool firstBoundByQt = false;

    void Drop() {
        adopted.reset();
        surface.reset();
        native = nullptr;
    }
};

// Never destroyed: a process that ends without closing its panels (exit()
// on a lost display connection) must not have Qt's contexts deleted by the
// static destructors, after the application object or with a dead connection.
std::map<HGLRC, Entry>& Entries() {
    static auto* entries = new std::map<HGLRC, Entry>;
    return *entries;
}

// Qt's own EGLDisplay, asked of a context Qt makes itself; null when Qt's
// OpenGL is not on EGL (its GLX integration on xcb). Asked once per
// application object.
void* QtEglDisplay() {
    static QPointer<QCoreApplication> askedFor;
    static void* display = nullptr;
    if (askedFor == QCoreApplication::instance()) return display;
    askedFor = QCoreApplication::instance();
    display = nullptr;
    QOpenGLContext probe;
    if (probe.create())
        if (const auto* egl = probe.nativeInterface<QNativeInterface::QEGLContext>())
            display = egl->display();
    return display;
}

// A new QOpenGLContext for the native context of `entry`, in the share group
// of `share` (may be null); null when Qt cannot adopt it.
QOpenGLContext* AdoptNative(const platform::NativeContextHandles& native, const Entry& entry,
                            QOpenGLContext* share) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return nullptr;
    if (native.binding == platform::Binding::Glx) {
        // Qt makes the context current on windows of its own X connection.
        const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->display() != native.display) return nullptr;
        return classlib::AdoptGlxContext(native.display, native.context, native.config, share);
    }
    // Qt refuses (with a warning) a context of another EGLDisplay.
    if (native.display == nullptr || QtEglDisplay() != native.display) return nullptr;
    if (QOpenGLContext* adopted =
            QNativeInterface::QEGLContext::fromNative(native.context, native.display, share))
        return adopted;
    // Qt's Wayland platform adopts none.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    return classlib::AdoptWaylandEglContext(native.display, native.context, native.config,
                                            entry.doubleBuffered, share);
}

QOpenGLContext* AdoptedAvoiding(HGLRC Context, std::set<HGLRC>& Visited) {
    const auto found = Entries().find(Context);
    if (found == Entries().end()) return nullptr;
    Entry& entry = found->second;
    platform::NativeContextHandles native;
    const DWORD code = GetLastError();
    if (!platform::NativeContext(Context, &native)) {
        SetLastError(code);
        entry.Drop();
        return nullptr;
    }
    // Qt is asked once for each native context. That answer, every bind's,
    // needs no visit recorded: only adopting anew follows the share chain
    // (a context met again on it has its native recorded and nothing adopted).
    if (entry.native == native.context) return entry.adopted.get();
    if (!Visited.insert(Context).second) return nullptr;
    entry.Drop();
    entry.native = native.context;

    QOpenGLContext* share = AdoptedAvoiding(entry.source, Visited);
    // Qt makes the context current on a window of its own and then makes
    // current again what was current before.
    std::unique_ptr<QOpenGLContext> adopted(AdoptNative(native, entry, share));
    SetLastError(code);
    if (adopted == nullptr || !adopted->isValid()) return nullptr;
    classlib::JoinShareGroup(adopted.get(), share);
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(adopted->format());
    surface->create();
    if (!surface->isValid()) return nullptr;
    if (!entry.bound) entry.firstBoundByQt = true;
    entry.adopted = std::move(adopted);
    entry.surface = std::move(surface);
    return entry.adopted.get();
}

// Qt's current context, whichever it is, is made not current.
void QtDoneCurrent() {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
}

}  // namespace

void Track(HGLRC Context, HDC Dc, bool DoubleBuffered) {
    if (Context == nullptr) return;
    Entry& entry = Entries()[Context];
    entry.dc = Dc;
    entry.doubleBuffered = DoubleBuffered;
}

QOpenGLContext* Adopted(HGLRC Context) {
    std::set<HGLRC> visited;
    return AdoptedAvoiding(Context, visited);
}

void SharesWith(HGLRC Context, HGLRC Source) {
    if (Context == nullptr || Source == nullptr || Context == Source) return;
    Entry& entry = Entries()[Context];
    entry.Drop();
    entry.source = Source;
}

void Forget(HGLRC Context) {
    const auto found = Entries().find(Context);
    if (found == Entries().end()) return;
    const HGLRC above = found->second.source;
    Entries().erase(found);
    // Those that shared its lists still share each other's: the first of them
    // takes its place.
    HGLRC heir = above;
    for (auto& [context, entry] : Entries()) {
        if (entry.source != Context) continue;
        entry.source = heir;
        if (heir == nullptr) heir = context;
    }
}

BOOL MakeCurrent(HDC Dc, HGLRC Context, int Width, int Height) {
    // Qt binds its offscreen surface first; the binding's call then binds the
    // panel's surface to the same context.
    QOpenGLContext* adopted = Adopted(Context);
    const auto entry = Entries().find(Context);
    const bool qtCurrent =
        adopted != nullptr && (QOpenGLContext::currentContext() == adopted ||
                               adopted->makeCurrent(entry->second.surface.get()));
    if (!qtCurrent) QtDoneCurrent();
    const BOOL made = wglMakeCurrent(Dc, Context);
    if (!made) {
        const DWORD code = GetLastError();
        QtDoneCurrent();
        SetLastError(code);
        return made;
    }
    if (entry != Entries().end() && !entry->second.bound) {
        entry->second.bound = true;
        // What the first binding to the panel's surface would have set.
        if (entry->second.firstBoundByQt) {
            glViewport(0, 0, Width, Height);
            glScissor(0, 0, Width, Height);
        }
    }
    return made;
}

QtCurrentGuard::QtCurrentGuard()
    : context_(QOpenGLContext::currentContext()), saved_(context_ != nullptr) {
    if (saved_) surface_ = context_->surface();
}

QtCurrentGuard::~QtCurrentGuard() {
    // A saved context deleted meanwhile was a panel's old one: its
    // replacement, current now, stays (CurrentContextGuard::Replace).
    if (saved_ && context_ == nullptr) return;
    if (QOpenGLContext::currentContext() == context_ && context_ != nullptr) return;
    const DWORD code = GetLastError();
    if (context_ == nullptr || surface_ == nullptr || !context_->makeCurrent(surface_))
        QtDoneCurrent();
    SetLastError(code);
}

void ReleaseCurrent() {
    // Qt frees what waits for its context while that is still bound.
    QtDoneCurrent();
    wglMakeCurrent(nullptr, nullptr);
}

}  // namespace renderport::qt_gl

QOpenGLContext* TRenderPort::GLContext() {
    if (!renderport::OnGuiThread("GLContext")) return nullptr;
    return renderport::qt_gl::Adopted(FRenderContext);
}
