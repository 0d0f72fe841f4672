// The panel's callbacks (OnPreInit, OnInit, OnResize, OnPaint) and mouse
// handlers run inside a CallbackScope. A panel deleted while one runs is not
// destroyed then: the code that called the callback (the panel's own, Qt's
// paint, resize and mouse delivery) still uses it. It runs no more callbacks
// and is destroyed from the event loop (deleteLater) once the outermost
// callback has returned; a parent deleted meanwhile goes at once, without
// the panel, which leaves it hidden and loses its window and context. A
// Repaint() asked for during the panel's own paint becomes one queued repaint
// instead of a paint inside the paint.
#pragma once

class TRenderPort;

namespace renderport {

class CallbackScope {
public:
    // `painting`: the callback is OnPaint.
    CallbackScope(TRenderPort& panel, bool painting = false);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    TRenderPort& panel_;
    bool wasPainting_;
};

// True on the thread of the application object (or before there is one);
// elsewhere prints one warning line naming `call` and returns false, and the
// caller does nothing.
bool OnGuiThread(const char* call);

}  // namespace renderport
