// TRenderPort: sharing display lists with another panel. GLX lets a context
// share lists only as it is made, so a panel whose context has been current
// gets a new one that shares them, and what its owner set is set again.
#include <GL/gl.h>

#include <initializer_list>

#include "callback_scope.h"
#include "classlib/Handlers.h"
#include "current_context.h"
#include "qt_gl_context.h"
#include "renderport/RenderPort.h"
#include "shared_default_fonts.h"

using namespace cls;
using namespace winapi;

namespace {

struct ListRange {
    GLuint base = 0;
    GLuint count = 0;
    bool Holds(GLuint name) const { return name >= base && name - base < count; }
};

ListRange RangeOf(const OpenGLFont3D* Font) {
    return Font ? ListRange{Font->ListBase, static_cast<GLuint>(Font->NumGlyphs)} : ListRange{};
}
ListRange RangeOf(const OpenGLFont2D* Font) {
    return Font ? ListRange{Font->ListBase, static_cast<GLuint>(Font->NumGlyphs)} : ListRange{};
}

// A context that ever named a list above this counts as holding lists rather
// than having every name below it looked at.
constexpr GLuint kListNamesLookedAt = 1u << 20;

// Whether the current context (with whatever shares its lists) holds a list
// outside `own`. Mesa's glGenLists hands out names above the highest ever
// used, so the one name it gives bounds every list there is.
bool HoldsListsBesides(std::initializer_list<ListRange> own) {
    const GLuint bound = glGenLists(1);
    if (bound == 0) return true;  // no name left
    glDeleteLists(bound, 1);
    if (bound > kListNamesLookedAt) return true;
    for (GLuint name = 1; name < bound; ++name) {
        bool owned = false;
        for (const ListRange& range : own) owned = owned || range.Holds(name);
        if (!owned && glIsList(name)) return true;
    }
    return false;
}

}  // namespace

bool TRenderPort::PanelShareLists(TRenderPort* Other) {
    if (!renderport::OnGuiThread("PanelShareLists")) return false;
    // A missing panel has no context to share with; the binding refuses the
    // null context the same way.
    HGLRC target = Other != nullptr ? Other->FRenderContext : nullptr;
    if (wglShareLists(FRenderContext, target)) {
        renderport::qt_gl::SharesWith(target, FRenderContext);
        return true;
    }
    // The binding refuses a context that has been current (it may hold lists).
    if (GetLastError() != ERROR_BUSY) return false;
    return Other->RemakeContextSharing(FRenderContext);
}

void TRenderPort::ShareListsOnCreate(TRenderPort* Source) {
    if (!renderport::OnGuiThread("ShareListsOnCreate")) return;
    FShareOnCreate = Source != nullptr ? Source->FRenderContext : nullptr;
}

bool TRenderPort::RemakeContextSharing(HGLRC Source) {
    // Whatever was current before is current again at the end (this panel's
    // new context in place of its old one).
    renderport::CurrentContextGuard previous;
    const renderport::qt_gl::QtCurrentGuard previousOfQt;
    const HGLRC old = FRenderContext;
    if (!wglMakeCurrent(FWindowDC, old)) return false;
    // The default fonts are the panel's own: it builds them again. Any other
    // list would be lost with the old context.
    if (HoldsListsBesides({RangeOf(FFont3D), RangeOf(FFont2D)})) {
        SetLastError(ERROR_BUSY);
        return false;
    }
    // An attribute-based context is made sharing at once, of the same list.
    const bool attributeBased = FGLVersionMajor != 0 || FGLVersionMinor != 0;
    const std::array<int, 11> attributes = ContextAttributes();
    const HGLRC replacement = attributeBased
                                  ? wglCreateContextAttribsARB(FWindowDC, Source, attributes.data())
                                  : wglCreateContext(FWindowDC);
    if (replacement == nullptr || (!attributeBased && !wglShareLists(Source, replacement))) {
        const DWORD code = GetLastError();
        if (replacement != nullptr) wglDeleteContext(replacement);
        SetLastError(code);
        return false;
    }

    const bool font3D = FFont3D != nullptr;
    const bool font2D = FFont2D != nullptr;
    FreeDefaultFonts();  // with the old context current
    wglMakeCurrent(nullptr, nullptr);
    renderport::shared_fonts::LeaveGroup(old);
    renderport::qt_gl::Forget(old);
    wglDeleteContext(old);
    renderport::qt_gl::Track(replacement, FWindowDC, FDoubleBuffer);
    renderport::qt_gl::SharesWith(replacement, Source);
    FRenderContext = replacement;
    FGranted.reset();
    previous.Replace(old, FWindowDC, replacement);

    // The owner's state is set again as when the window was made: the fonts
    // and OnInit, then OnResize, each with the new context current.
    if (MakeOwnContextCurrent()) {
        InitContext(font3D, font2D);
        if (OnResize && !FDeletePending) {
            const renderport::CallbackScope scope(*this);
            InvokeHandler([this] { OnResize(this); });
        }
    }
    Invalidate();
    return true;
}
