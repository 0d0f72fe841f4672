// TRenderPort: message routing, and the pixel format and rendering context
// made with the window and released with it.
#include "callback_scope.h"
#include "renderport/RenderPort.h"

#include <array>
#include <utility>

#include "classlib/Dialogs.h"
#include "classlib/Handlers.h"
#include "current_context.h"
#include "debug_output.h"
#include "failure_messages.h"
#include "glyph_lists.h"
#include "glyph_text.h"
#include "palette_select.h"
#include "platform/platform.h"
#include "qt_gl_context.h"
#include "shared_default_fonts.h"

using namespace cls;
using namespace winapi;
using namespace renderport;

namespace {

// The descriptor flags a PFDFlags set asks for: each member maps to its own
// PFD_ flag, except that PFD_DOUBLEBUFFER is set exactly when
// f_PFD_SUPPORT_GDI is absent (the f_PFD_DOUBLEBUFFER member is not
// consulted; the setter keeps the two in step anyway).
DWORD DescriptorFlags(TRenderPort::TPFDFlagSet Flags) {
    using F = TRenderPort::TPFDFlags;
    static constexpr std::pair<F, DWORD> kOwnFlag[] = {
        {TRenderPort::f_PFD_DRAW_TO_WINDOW, PFD_DRAW_TO_WINDOW},
        {TRenderPort::f_PFD_DRAW_TO_BITMAP, PFD_DRAW_TO_BITMAP},
        {TRenderPort::f_PFD_SUPPORT_GDI, PFD_SUPPORT_GDI},
        {TRenderPort::f_PFD_SUPPORT_OPENGL, PFD_SUPPORT_OPENGL},
        {TRenderPort::f_PFD_GENERIC_ACCELERATED, PFD_GENERIC_ACCELERATED},
        {TRenderPort::f_PFD_GENERIC_FORMAT, PFD_GENERIC_FORMAT},
        {TRenderPort::f_PFD_NEED_PALETTE, PFD_NEED_PALETTE},
        {TRenderPort::f_PFD_NEED_SYSTEM_PALETTE, PFD_NEED_SYSTEM_PALETTE},
        {TRenderPort::f_PFD_STEREO, PFD_STEREO},
        {TRenderPort::f_PFD_SWAP_LAYER_BUFFERS, PFD_SWAP_LAYER_BUFFERS},
    };
    DWORD flags = 0;
    for (const auto& [member, flag] : kOwnFlag)
        if (Flags.Contains(member)) flags |= flag;
    if (!Flags.Contains(TRenderPort::f_PFD_SUPPORT_GDI)) flags |= PFD_DOUBLEBUFFER;
    return flags;
}

// The profile bit of the attribute-based creation call for a profile.
int ProfileMask(TRenderPort::TGLProfile Profile) {
    switch (Profile) {
        case TRenderPort::glp_Core: return WGL_CONTEXT_CORE_PROFILE_BIT_ARB;
        case TRenderPort::glp_ES: return WGL_CONTEXT_ES2_PROFILE_BIT_EXT;
        case TRenderPort::glp_Compatibility: break;
    }
    return WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
}

int ContextFlagBits(TRenderPort::TGLContextFlagSet Flags) {
    int bits = 0;
    if (Flags.Contains(TRenderPort::gcf_Debug)) bits |= WGL_CONTEXT_DEBUG_BIT_ARB;
    if (Flags.Contains(TRenderPort::gcf_ForwardCompatible))
        bits |= WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB;
    if (Flags.Contains(TRenderPort::gcf_Robust)) bits |= WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB;
    return bits;
}

}  // namespace

void TRenderPort::Dispatch(void* Message) {
    auto& message = *static_cast<TMessage*>(Message);
    switch (message.Msg) {
        case WM_CREATE: WMCreate(message); break;
        case WM_DESTROY: WMDestroy(message); break;
        case WM_ERASEBKGND: WMEraseBkgnd(message); break;
        case WM_QUERYNEWPALETTE: WMQueryNewPalette(message); break;
        case WM_PALETTECHANGED: WMPaletteChanged(message); break;
        default: TCustomPanel::Dispatch(Message); break;
    }
}

// The message result is left as preset: the window's creation goes on with or
// without a context. A preparation of the outline font the set-up did not
// take is dropped as it ends.
void TRenderPort::WMCreate(TMessage& /*Message*/) {
    platform::PreparedFontOutlines prepared =
        OnInit && FFont3D_Enabled ? PrepareFont3D() : platform::PreparedFontOutlines();
    if (!CreateGLContext()) {
        prepared = {};  // before the box's own event loop
        ShowMessage("Open GL Context Create Failed");
        return;
    }
    if (!OnInit) return;
    if (!MakeOwnContextCurrent()) ShowFailureWithCode("wglMakeCurrent:");
    InitContext(FFont3D_Enabled, FFont2D_Enabled);
    qt_gl::ReleaseCurrent();
}

// The outline font's geometry is built while the context is made, unless the
// context will share the lists another panel built for it.
platform::PreparedFontOutlines TRenderPort::PrepareFont3D() {
    std::int32_t first = FFont3D_FirstGylph, count = FFont3D_NumGylph;
    if (FFont3D_Type == nullptr || !ClipBlockToCodes(first, count)) return {};
    if (FShareOnCreate != nullptr &&
        shared_fonts::Holds(FShareOnCreate, shared_fonts::DefaultOutlineKey(*this)))
        return {};
    return platform::PrepareFontOutlines(renderport::FontDescription(*FFont3D_Type),
                                         static_cast<DWORD>(first), static_cast<DWORD>(count),
                                         FFont3D_MaxDeviation, FFont3D_Extrustion, FWGLFontFormat);
}

// What OnInit raises ends in the application's error box, so the caller goes
// on to release or restore the context.
void TRenderPort::InitContext(bool Font3D, bool Font2D) {
    if (Font3D) Create3DFont();
    if (Font2D) Create2DFont();
    if (OnInit && !FDeletePending) {
        const CallbackScope scope(*this);
        InvokeHandler([this] { OnInit(this); });
    }
}

void TRenderPort::WMDestroy(TMessage& /*Message*/) { DestroyGLContext(); }

// What is set up in the context once, rather than at each making current: a
// context the binding made anew to share lists (wglShareLists) has never been
// current, so it is set up with the rest. A request the binding cannot meet
// leaves the driver's setting, which GrantedFormat() reports.
void TRenderPort::PrepareOwnContext() {
    if (FRenderContext == nullptr || FPreparedContext == FRenderContext) return;
    FPreparedContext = FRenderContext;
    const DWORD code = GetLastError();
    if (FSwapInterval >= 0) wglSwapIntervalEXT(FSwapInterval);
    if (FGLContextFlags.Contains(gcf_Debug)) DebugOutput::Install(*this);
    SetLastError(code);
}

bool TRenderPort::MakeOwnContextCurrent() {
    if (!qt_gl::MakeCurrent(FWindowDC, FRenderContext, DeviceWidth(), DeviceHeight())) return false;
    PrepareOwnContext();
    return true;
}

namespace {

// A device context released after a failed creation is forgotten at once, so
// no later call (a paint of the panel without context) reaches it through a
// stale handle.
void ReleaseWindowDC(HWND& window, HDC& dc) {
    ReleaseDC(window, dc);
    dc = nullptr;
    window = 0;
}

}  // namespace

bool TRenderPort::CreateGLContext() {
    if (!renderport::OnGuiThread("CreateGLContext")) return false;
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.iPixelType = FPixelTypeCode;
    descriptor.cColorBits = FcColorBits;
    descriptor.cDepthBits = FcDepthBits;
    descriptor.cStencilBits = FcStencilBits;
    descriptor.cAlphaBits = FcAlphaBits;
    descriptor.cAccumBits = FcAccumBits;
    descriptor.dwFlags = DescriptorFlags(FPFDFlags);
    FGranted.reset();

    FDCWindow = Handle();
    FWindowDC = GetDC(FDCWindow);

    const int index = ChooseGLPixelFormat(descriptor);
    if (index == 0) {
        ReleaseWindowDC(FDCWindow, FWindowDC);
        return false;
    }
    if (SetPixelFormat(FWindowDC, index, &descriptor) != 1) {
        ShowFailureWithCode("SetPixelFormat:");
        ReleaseWindowDC(FDCWindow, FWindowDC);
        return false;
    }
    // The request decides, not the format granted.
    FDoubleBuffer = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;

    DescribePixelFormat(FWindowDC, index, sizeof(PIXELFORMATDESCRIPTOR), &descriptor);

    if (descriptor.dwFlags & PFD_NEED_PALETTE) {
        if (!ConstructPalette(descriptor)) {
            ReleaseWindowDC(FDCWindow, FWindowDC);
            return false;
        }
    } else {
        FGLPalette = nullptr;
    }

    const HGLRC shareSource = std::exchange(FShareOnCreate, nullptr);
    const bool attributeBased = FGLVersionMajor != 0 || FGLVersionMinor != 0;
    if (attributeBased) {
        // Made sharing at once; a source the binding refuses leaves it unshared.
        FRenderContext = CreateContextOfAttributes(shareSource);
        qt_gl::Track(FRenderContext, FWindowDC, FDoubleBuffer);
        if (FRenderContext != nullptr) return true;
        ShowFailureWithCode("wglCreateContextAttribsARB:");
    } else {
        FRenderContext = wglCreateContext(FWindowDC);
        qt_gl::Track(FRenderContext, FWindowDC, FDoubleBuffer);
    }
    if (FRenderContext != nullptr) {
        // Never current yet, so the binding can make it share at once; a
        // refusal leaves it unshared and the last error as it was.
        if (shareSource != nullptr) {
            const DWORD code = GetLastError();
            if (wglShareLists(shareSource, FRenderContext)) {
                shared_fonts::JoinGroup(FRenderContext, shareSource);
                qt_gl::SharesWith(FRenderContext, shareSource);
            } else {
                SetLastError(code);
            }
        }
        return true;
    }

    if (!attributeBased) ShowFailureWithCode("wglRenderingContext:");
    if (FGLPalette != nullptr) {
        SelectPalette(FWindowDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)),
                      kSelectAsForeground);
        if (!DeleteObject(FGLPalette)) ShowMessage("DeleteObject: Failed");
        FGLPalette = nullptr;
    }
    ReleaseWindowDC(FDCWindow, FWindowDC);
    return false;
}

// The descriptor alone chooses as today; multisampling or sRGB are asked for
// through the attribute list, with the descriptor's request in it.
int TRenderPort::ChooseGLPixelFormat(const PIXELFORMATDESCRIPTOR& Descriptor) {
    if (FSamples <= 0 && !FSRGBCapable) {
        const int index = ChoosePixelFormat(FWindowDC, &Descriptor);
        if (index == 0) ShowFailureWithCode("ChoosePixelFormat:");
        return index;
    }
    const DWORD flags = Descriptor.dwFlags;
    const int attributes[] = {
        WGL_DRAW_TO_WINDOW_ARB,
        (flags & PFD_DRAW_TO_WINDOW) ? 1 : 0,
        WGL_SUPPORT_OPENGL_ARB,
        (flags & PFD_SUPPORT_OPENGL) ? 1 : 0,
        WGL_SUPPORT_GDI_ARB,
        (flags & PFD_SUPPORT_GDI) ? 1 : 0,
        WGL_DOUBLE_BUFFER_ARB,
        (flags & PFD_DOUBLEBUFFER) ? 1 : 0,
        WGL_STEREO_ARB,
        (flags & PFD_STEREO) ? 1 : 0,
        WGL_PIXEL_TYPE_ARB,
        Descriptor.iPixelType == PFD_TYPE_RGBA ? WGL_TYPE_RGBA_ARB : WGL_TYPE_COLORINDEX_ARB,
        WGL_COLOR_BITS_ARB,
        Descriptor.cColorBits,
        WGL_ALPHA_BITS_ARB,
        Descriptor.cAlphaBits,
        WGL_DEPTH_BITS_ARB,
        Descriptor.cDepthBits,
        WGL_STENCIL_BITS_ARB,
        Descriptor.cStencilBits,
        WGL_ACCUM_BITS_ARB,
        Descriptor.cAccumBits,
        WGL_SAMPLE_BUFFERS_ARB,
        FSamples > 0 ? 1 : 0,
        WGL_SAMPLES_ARB,
        FSamples > 0 ? FSamples : 0,
        WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB,
        FSRGBCapable ? 1 : 0,
        0};
    int index = 0;
    UINT count = 0;
    if (!wglChoosePixelFormatARB(FWindowDC, attributes, nullptr, 1, &index, &count) || count == 0) {
        ShowFailureWithCode("wglChoosePixelFormatARB:");
        return 0;
    }
    return index;
}

std::array<int, 11> TRenderPort::ContextAttributes() const {
    return {WGL_CONTEXT_MAJOR_VERSION_ARB,
            FGLVersionMajor,
            WGL_CONTEXT_MINOR_VERSION_ARB,
            FGLVersionMinor,
            WGL_CONTEXT_PROFILE_MASK_ARB,
            ProfileMask(FGLProfile),
            WGL_CONTEXT_FLAGS_ARB,
            ContextFlagBits(FGLContextFlags),
            WGL_CONTEXT_OPENGL_NO_ERROR_ARB,
            FGLContextFlags.Contains(gcf_NoError) ? 1 : 0,
            0};
}

HGLRC TRenderPort::CreateContextOfAttributes(HGLRC ShareSource) {
    const std::array<int, 11> attributes = ContextAttributes();
    if (ShareSource != nullptr) {
        const DWORD code = GetLastError();
        if (HGLRC shared = wglCreateContextAttribsARB(FWindowDC, ShareSource, attributes.data())) {
            shared_fonts::JoinGroup(shared, ShareSource);
            qt_gl::SharesWith(shared, ShareSource);
            return shared;
        }
        SetLastError(code);
    }
    return wglCreateContextAttribsARB(FWindowDC, nullptr, attributes.data());
}

void TRenderPort::DestroyGLContext() {
    if (!renderport::OnGuiThread("DestroyGLContext")) return;
    FreeDefaultFonts();
    if (FRenderContext == nullptr) return;
    // The context is released as it goes; another panel's stays current.
    if (wglGetCurrentContext() == FRenderContext) wglMakeCurrent(nullptr, nullptr);

    shared_fonts::LeaveGroup(FRenderContext);
    qt_gl::Forget(FRenderContext);
    if (!wglDeleteContext(FRenderContext)) ShowFailureWithCode("wglDeleteContext:");
    if (FGLPalette != nullptr && !DeleteObject(FGLPalette)) ShowMessage("DeleteObject: Failed");
    if (!ReleaseDC(FDCWindow, FWindowDC)) ShowMessage("ReleaseDC: Failed");

    FRenderContext = nullptr;
    FPreparedContext = nullptr;
    FGranted.reset();
    FGLPalette = nullptr;
    FWindowDC = nullptr;
    FDCWindow = 0;
}

// Every context numbers its lists from 1: the fonts' lists are deleted with
// this panel's context current, and whatever was current before is current
// again afterwards. When the context cannot be made current (its window is
// gone) the lists go with the context.
void TRenderPort::FreeDefaultFonts() {
    if (FFont3D == nullptr && FFont2D == nullptr) return;
    const CurrentContextGuard previous;
    const bool own = FRenderContext != nullptr && (previous.Saved() == FRenderContext ||
                                                   wglMakeCurrent(FWindowDC, FRenderContext));
    // Lists another panel of the share group still uses stay.
    shared_fonts::FreeDefault(FRenderContext, FFont3D, own);
    shared_fonts::FreeDefault(FRenderContext, FFont2D, own);
    FFont3D = nullptr;
    FFont2D = nullptr;
}
