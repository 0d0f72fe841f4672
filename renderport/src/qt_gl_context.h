// Qt's view of the panels' rendering contexts. Qt's GL classes
// (QOpenGLFunctions, QOpenGLShaderProgram, QOpenGLBuffer, QOpenGLDebugLogger,
// ...) act on QOpenGLContext::currentContext(), which Qt keeps itself and the
// binding's own calls do not change. So each rendering context is adopted as
// a QOpenGLContext (Qt's native-context adoption), and where the panel makes
// its context current for its owner (the callbacks, MakeRenderPortCurrent),
// Qt first makes the adopted context current on an offscreen surface of its
// own and the binding then binds the same context to the panel's surface:
// Qt's current context is the panel's, drawing goes to the panel. Released,
// Qt's current context is none, as the binding's is.
//
// Contexts made sharing lists are adopted into one Qt share group. Under EGL
// Qt adopts only contexts of its own EGLDisplay (on Wayland, where Qt adopts
// none itself, through a platform context of ours); where it cannot adopt,
// there is no QOpenGLContext and Qt's current context is none inside the
// callbacks.
#pragma once

#include <QOpenGLContext>
#include <QPointer>

#include "platform/winapi.h"

class QSurface;

namespace renderport::qt_gl {

// `Context` was made for the panel's device context `Dc`, of a double- or
// single-buffered pixel format.
void Track(winapi::HGLRC Context, winapi::HDC Dc, bool DoubleBuffered);

// The QOpenGLContext adopting `Context`, adopted on first ask (in the share
// group of a context it shares lists with); null for no context, or when Qt
// cannot adopt the binding's contexts.
QOpenGLContext* Adopted(winapi::HGLRC Context);

// `Context` has been made (or made anew) sharing `Source`'s lists: an
// adoption it had goes, the next is made in Source's share group.
void SharesWith(winapi::HGLRC Context, winapi::HGLRC Source);

// `Context` is about to be deleted: its adoption goes first. Contexts made
// sharing its lists still share with each other.
void Forget(winapi::HGLRC Context);

// wglMakeCurrent(Dc, Context) with Qt's current context made Context's
// adoption first; on failure Qt's current context is none. Width x Height is
// the size of the panel's surface in device pixels: where Qt's adoption made
// the context current for the first time, on a window of Qt's, the first
// binding to the panel's surface sets the viewport and scissor box to it, as
// a context's first binding does.
winapi::BOOL MakeCurrent(winapi::HDC Dc, winapi::HGLRC Context, int Width, int Height);

// Makes no context current, Qt's (whichever it was) and the binding's.
void ReleaseCurrent();

// Keeps Qt's current context across a step that makes others current: at
// the end Qt's is current again (none when it was none or is gone), ahead of
// the binding's own restore (CurrentContextGuard, made before this).
class QtCurrentGuard {
public:
    QtCurrentGuard();
    ~QtCurrentGuard();
    QtCurrentGuard(const QtCurrentGuard&) = delete;
    QtCurrentGuard& operator=(const QtCurrentGuard&) = delete;

private:
    QPointer<QOpenGLContext> context_;
    bool saved_ = false;
    QSurface* surface_ = nullptr;
};

}  // namespace renderport::qt_gl
