/*
 * Keeps one fault record and one call counter per operation, both indexed by the operation's
 * number. Tests arm a fault by writing its record, and Before spends it when the operation is next
 * called, returning a verdict that says which code to fail with and whether the call still runs
 * first. The pixel-format overrides also log descriptors, and ScopedBackend swaps the installed
 * decorator in and out.
 */
#include "fault_backend.h"

using namespace winapi;

#include <stdexcept>
#include <string>

Op OpNamed(std::string_view name) {
    Op op{};
    if (!platform::OpNamed(name, &op))
        throw std::invalid_argument("no window-system operation is called " + std::string(name));
    return op;
}

void FaultBackend::failNext(Op op, DWORD code, int times, FaultMode mode) {
    // The whole record is replaced, so arming an operation again drops what was left of its
    // earlier fault.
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
    // The three channels fill the 8 bits without overlap: red bits 0 to 2, green 3 to 5, blue 6
    // and 7.
    d.cRedBits = 3;
    d.cRedShift = 0;
    d.cGreenBits = 3;
    d.cGreenShift = 3;
    d.cBlueBits = 2;
    d.cBlueShift = 6;
    d.cDepthBits = 16;
    return d;
}

platform::Decorator::Verdict FaultBackend::Before(Op op) {
    ++calls_[Index(op)];
    Fault& fault = faults_[Index(op)];
    if (fault.remaining == 0) return {};
    // With times = 2, remaining goes 2, 1, 0 and the third call passes; -1 is not counted down, so
    // it lasts until replaced or cleared.
    if (fault.remaining > 0) --fault.remaining;
    return Verdict{fault.code, fault.mode == FaultMode::AfterCall};
}

void FaultBackend::Failed(Op op) {
    // A failed binding leaves the thread without a current context.
    if (op == Op::wglMakeCurrent) Next().wglMakeCurrent(nullptr, nullptr);
}

int FaultBackend::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    // Logged before the call goes on, so a request that then fails is kept too.
    if (descriptor) requested_.push_back(*descriptor);
    return Decorator::ChoosePixelFormat(dc, descriptor);
}

int FaultBackend::DescribePixelFormat(HDC dc, int format, UINT bytes,
                                      PIXELFORMATDESCRIPTOR* descriptor) {
    const int count = Decorator::DescribePixelFormat(dc, format, bytes, descriptor);
    if (count != 0 && descriptor) {
        // Replaced before logging, so granted() holds what the caller received.
        if (grantedOverride_) *descriptor = *grantedOverride_;
        granted_.push_back(*descriptor);
    }
    return count;
}

UINT FaultBackend::RealizePalette(HDC dc) {
    // The override bypasses the base method, so Before is called here to keep counting and faults
    // working.
    if (!realizeOverride_) return Decorator::RealizePalette(dc);
    // A fault due still wins over the result of its own.
    const Verdict verdict = Before(Op::RealizePalette);
    if (verdict.failWith != ERROR_SUCCESS) {
        ::SetLastError(verdict.failWith);
        return GDI_ERROR;
    }
    if (realizeOverride_->code != ERROR_SUCCESS) ::SetLastError(realizeOverride_->code);
    return realizeOverride_->result;
}

ScopedBackend::ScopedBackend(platform::Decorator& decorator)
    : previous_(platform::InstalledDecorator()) {
    platform::InstallDecorator(&decorator);
}

ScopedBackend::~ScopedBackend() { platform::InstallDecorator(previous_); }
