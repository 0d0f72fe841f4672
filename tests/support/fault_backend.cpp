#include "fault_backend.h"

#include <stdexcept>
#include <string>

using namespace winapi;

namespace {

constexpr std::array<std::string_view, kOpCount> kNames = {
    "GetDC",          "ReleaseDC",           "ChoosePixelFormat",   "SetPixelFormat",
    "DescribePixelFormat", "wglCreateContext", "wglMakeCurrent",   "wglDeleteContext",
    "wglShareLists",  "SwapBuffers",         "CreatePalette",       "SelectPalette",
    "RealizePalette", "GetStockObject",      "DeleteObject",        "InvalidateRect",
    "CreateFontIndirectA", "GetObjectA",     "SelectObject",        "wglUseFontOutlinesA",
    "wglUseFontBitmapsA", "GetDeviceCaps",   "ChangeDisplaySettingsA", "StretchDIBits"};

}  // namespace

Op OpNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Op>(i);
    throw std::invalid_argument("no window-system operation is called " + std::string(name));
}

std::string_view NameOf(Op op) { return kNames[static_cast<std::size_t>(op)]; }

FaultBackend::FaultBackend() : inner_(platform::CurrentBackend()) {}
FaultBackend::FaultBackend(platform::Backend& inner) : inner_(inner) {}

void FaultBackend::failNext(Op op, DWORD code, int times, FaultMode mode) {
    faults_[Index(op)] = Fault{times, code, mode};
}

void FaultBackend::failNext(std::string_view name, DWORD code, int times, FaultMode mode) {
    failNext(OpNamed(name), code, times, mode);
}

void FaultBackend::failAlways(Op op, DWORD code, FaultMode mode) {
    faults_[Index(op)] = Fault{-1, code, mode};
}

void FaultBackend::clearFaults() { faults_.fill(Fault{}); }

std::optional<PIXELFORMATDESCRIPTOR> FaultBackend::lastRequested() const {
    if (requested_.empty()) return std::nullopt;
    return requested_.back();
}

std::optional<PIXELFORMATDESCRIPTOR> FaultBackend::lastGranted() const {
    if (granted_.empty()) return std::nullopt;
    return granted_.back();
}

void FaultBackend::overrideRealize(UINT result, DWORD code) {
    realizeOverride_ = RealizeOverride{result, code};
}

PIXELFORMATDESCRIPTOR FaultBackend::PaletteFormat332() {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_NEED_PALETTE;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 8;
    d.cRedBits = 3;
    d.cRedShift = 0;
    d.cGreenBits = 3;
    d.cGreenShift = 3;
    d.cBlueBits = 2;
    d.cBlueShift = 6;
    d.cDepthBits = 16;
    return d;
}

const FaultBackend::Fault* FaultBackend::due(Op op) {
    ++calls_[Index(op)];
    Fault& fault = faults_[Index(op)];
    if (fault.remaining == 0) return nullptr;
    if (fault.remaining > 0) --fault.remaining;
    return &fault;
}

template <typename T, typename Call>
T FaultBackend::run(Op op, T failure, Call call) {
    const Fault* fault = due(op);
    if (!fault) return call();
    const DWORD code = fault->code;
    if (fault->mode == FaultMode::AfterCall) call();
    ::SetLastError(code);
    return failure;
}

HDC FaultBackend::GetDC(HWND window) {
    return run(Op::GetDC, HDC{}, [&] { return inner_.GetDC(window); });
}

int FaultBackend::ReleaseDC(HWND window, HDC dc) {
    return run(Op::ReleaseDC, 0, [&] { return inner_.ReleaseDC(window, dc); });
}

int FaultBackend::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (descriptor) requested_.push_back(*descriptor);
    return run(Op::ChoosePixelFormat, 0, [&] { return inner_.ChoosePixelFormat(dc, descriptor); });
}

BOOL FaultBackend::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    return run(Op::SetPixelFormat, BOOL{0},
               [&] { return inner_.SetPixelFormat(dc, format, descriptor); });
}

int FaultBackend::DescribePixelFormat(HDC dc, int format, UINT bytes,
                                      PIXELFORMATDESCRIPTOR* descriptor) {
    return run(Op::DescribePixelFormat, 0, [&] {
        const int count = inner_.DescribePixelFormat(dc, format, bytes, descriptor);
        if (count != 0 && descriptor) {
            if (grantedOverride_) *descriptor = *grantedOverride_;
            granted_.push_back(*descriptor);
        }
        return count;
    });
}

HGLRC FaultBackend::wglCreateContext(HDC dc) {
    return run(Op::wglCreateContext, HGLRC{}, [&] { return inner_.wglCreateContext(dc); });
}

BOOL FaultBackend::wglMakeCurrent(HDC dc, HGLRC context) {
    const Fault* fault = due(Op::wglMakeCurrent);
    if (!fault) return inner_.wglMakeCurrent(dc, context);
    const DWORD code = fault->code;
    if (fault->mode == FaultMode::AfterCall) inner_.wglMakeCurrent(dc, context);
    // A failed binding leaves the thread without a current context.
    inner_.wglMakeCurrent(nullptr, nullptr);
    ::SetLastError(code);
    return 0;
}

BOOL FaultBackend::wglDeleteContext(HGLRC context) {
    return run(Op::wglDeleteContext, BOOL{0}, [&] { return inner_.wglDeleteContext(context); });
}

BOOL FaultBackend::wglShareLists(HGLRC source, HGLRC target) {
    return run(Op::wglShareLists, BOOL{0}, [&] { return inner_.wglShareLists(source, target); });
}

BOOL FaultBackend::SwapBuffers(HDC dc) {
    return run(Op::SwapBuffers, BOOL{0}, [&] { return inner_.SwapBuffers(dc); });
}

HPALETTE FaultBackend::CreatePalette(const LOGPALETTE* palette) {
    return run(Op::CreatePalette, HPALETTE{}, [&] { return inner_.CreatePalette(palette); });
}

HPALETTE FaultBackend::SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    return run(Op::SelectPalette, HPALETTE{},
               [&] { return inner_.SelectPalette(dc, palette, forceBackground); });
}

UINT FaultBackend::RealizePalette(HDC dc) {
    return run(Op::RealizePalette, GDI_ERROR, [&] {
        if (!realizeOverride_) return inner_.RealizePalette(dc);
        if (realizeOverride_->code != ERROR_SUCCESS) ::SetLastError(realizeOverride_->code);
        return realizeOverride_->result;
    });
}

HGDIOBJ FaultBackend::GetStockObject(int index) {
    return run(Op::GetStockObject, HGDIOBJ{}, [&] { return inner_.GetStockObject(index); });
}

BOOL FaultBackend::DeleteObject(HGDIOBJ object) {
    return run(Op::DeleteObject, BOOL{0}, [&] { return inner_.DeleteObject(object); });
}

BOOL FaultBackend::InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    return run(Op::InvalidateRect, BOOL{0}, [&] { return inner_.InvalidateRect(window, rect, erase); });
}

HFONT FaultBackend::CreateFontIndirectA(const LOGFONTA* font) {
    return run(Op::CreateFontIndirectA, HFONT{}, [&] { return inner_.CreateFontIndirectA(font); });
}

int FaultBackend::GetObjectA(HGDIOBJ object, int bytes, void* buffer) {
    return run(Op::GetObjectA, 0, [&] { return inner_.GetObjectA(object, bytes, buffer); });
}

HGDIOBJ FaultBackend::SelectObject(HDC dc, HGDIOBJ object) {
    return run(Op::SelectObject, HGDIOBJ{}, [&] { return inner_.SelectObject(dc, object); });
}

BOOL FaultBackend::wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase,
                                       FLOAT deviation, FLOAT extrusion, int format,
                                       GLYPHMETRICSFLOAT* metrics) {
    return run(Op::wglUseFontOutlinesA, BOOL{0}, [&] {
        return inner_.wglUseFontOutlinesA(dc, first, count, listBase, deviation, extrusion, format,
                                          metrics);
    });
}

BOOL FaultBackend::wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    return run(Op::wglUseFontBitmapsA, BOOL{0},
               [&] { return inner_.wglUseFontBitmapsA(dc, first, count, listBase); });
}

int FaultBackend::GetDeviceCaps(HDC dc, int index) {
    return run(Op::GetDeviceCaps, 0, [&] { return inner_.GetDeviceCaps(dc, index); });
}

LONG FaultBackend::ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    return run(Op::ChangeDisplaySettingsA, LONG{DISP_CHANGE_FAILED},
               [&] { return inner_.ChangeDisplaySettingsA(mode, flags); });
}

int FaultBackend::StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight,
                                int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                                const BITMAPINFO* info, UINT usage, DWORD rop) {
    return run(Op::StretchDIBits, 0, [&] {
        return inner_.StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                                    srcHeight, bits, info, usage, rop);
    });
}

ScopedBackend::ScopedBackend(platform::Backend& backend) : previous_(platform::CurrentBackend()) {
    platform::InstallBackend(&backend);
}

ScopedBackend::~ScopedBackend() { platform::InstallBackend(&previous_); }
