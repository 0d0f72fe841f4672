// TRenderPort: window styles, painting through OnPaint, resizing through
// OnResize, the mouse handlers, the background, context currency and buffer
// swaps.
#include "callback_scope.h"
#include "classlib/Bitmaps.h"
#include "classlib/Handlers.h"
#include "failure_messages.h"
#include "palette_select.h"
#include "qt_gl_context.h"
#include "renderport/RenderPort.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

void TRenderPort::CreateParams(TCreateParams& Params) {
    // Runs before the window and its pixel format exist, so OnPreInit may
    // still change the properties the format is chosen from.
    if (OnPreInit && !FDeletePending) {
        const renderport::CallbackScope scope(*this);
        OnPreInit(this);
    }
    TCustomPanel::CreateParams(Params);
    Params.Style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // A device context of its own, which FWindowDC holds for the window's life.
    Params.WindowClassStyle |= CS_OWNDC;
}

// The inherited panel painting (bevels, caption) never runs: the OpenGL image
// is all the panel shows.
void TRenderPort::Paint() {
    if (!OnPaint || FDeletePending) return;
    const renderport::CallbackScope scope(*this, true);
    HPALETTE oldPalette = nullptr;
    if (FGLPalette != nullptr) {
        oldPalette = SelectPalette(FWindowDC, FGLPalette, kSelectAsForeground);
        if (RealizePalette(FWindowDC) == GDI_ERROR) {
            ShowFailureWithCode("RealizePalette:");
            return;
        }
    }
    if (!MakeOwnContextCurrent()) {
        ShowFailureWithCode("wglMakeCurrent:");
        return;
    }
    // A callback that raises has its frame left unshown; the palette and the
    // context are given back all the same.
    const bool painted = InvokeHandler([this] { OnPaint(this); });
    if (painted && FGLSwapBuffers == Auto && FDoubleBuffer) ::SwapBuffers(FWindowDC);
    if (oldPalette != nullptr) SelectPalette(FWindowDC, oldPalette, kSelectAsBackground);
    qt_gl::ReleaseCurrent();
}

// No viewport or projection is set here; the owner's OnResize does that.
void TRenderPort::Resize() {
    TCustomPanel::Resize();
    if (!OnResize || FDeletePending) return;
    const renderport::CallbackScope scope(*this);
    if (!MakeOwnContextCurrent()) {
        ShowFailureWithCode("wglMakeCurrent:");
        return;
    }
    InvokeHandler([this] { OnResize(this); });
    qt_gl::ReleaseCurrent();
}

void TRenderPort::mousePressEvent(QMouseEvent* Event) {
    const renderport::CallbackScope scope(*this);
    TCustomPanel::mousePressEvent(Event);
}

void TRenderPort::mouseMoveEvent(QMouseEvent* Event) {
    const renderport::CallbackScope scope(*this);
    TCustomPanel::mouseMoveEvent(Event);
}

void TRenderPort::mouseReleaseEvent(QMouseEvent* Event) {
    const renderport::CallbackScope scope(*this);
    TCustomPanel::mouseReleaseEvent(Event);
}

void TRenderPort::mouseDoubleClickEvent(QMouseEvent* Event) {
    const renderport::CallbackScope scope(*this);
    TCustomPanel::mouseDoubleClickEvent(Event);
}

// At run time the background counts as erased and the OpenGL image covers it;
// in design mode the panel shows a plain button-face area.
void TRenderPort::WMEraseBkgnd(TMessage& Message) {
    if (ComponentState() & (1u << csDesigning)) Canvas()->FillRect(ClientRect(), clBtnFace);
    Message.Result = 1;
}

void TRenderPort::MakeRenderPortCurrent() {
    if (!renderport::OnGuiThread("MakeRenderPortCurrent")) return;
    if (!MakeOwnContextCurrent()) ShowFailureWithCode("wglMakeCurrent:");
}

void TRenderPort::MakeRenderPortNotCurrent() {
    if (!renderport::OnGuiThread("MakeRenderPortNotCurrent")) return;
    qt_gl::ReleaseCurrent();
}

// Needs no current context and ignores GLSwapBuffers.
void TRenderPort::SwapBuffers() {
    if (!renderport::OnGuiThread("SwapBuffers")) return;
    if (FDoubleBuffer) ::SwapBuffers(FWindowDC);
}
