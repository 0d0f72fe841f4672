// The test seam of the window-system binding: a decorator that passes every
// call on to the binding's table (or whichever decorator was installed before
// it) and can make single calls fail (operations and host services alike), while
// everything else stays real.
//
//   ScopedFaultBackend faults;                       // installed until scope end
//   faults.failNext(Op::SetPixelFormat, ERROR_INVALID_PIXEL_FORMAT);
//   panel.show();                                    // "SetPixelFormat:2000" ...
//   EXPECT_EQ(faults.lastRequested()->dwFlags, 0x25u);
//
// A failing call returns its operation's documented failure value and sets
// the chosen last-error code; by default it does not reach the calls below
// (FaultMode::AfterCall runs it first, for failures that must not leak what
// the call frees). A failing wglMakeCurrent also leaves no context current, as
// the real one does on any failure.
//
// It also watches the pixel-format calls (the descriptors handed to
// ChoosePixelFormat, those DescribePixelFormat gave back), counts every
// operation, and can report a granted format of its own (a palette format,
// which Mesa never grants) and a RealizePalette result of its own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/testing.h"

// Every call of the seam (backend.h), by its name; the old window-system
// operations come first, kOpCount of them, then the host services.
using Op = platform::Op;
inline constexpr std::size_t kOpCount = platform::kOperationCount;

// The operation called `name` ("SetPixelFormat"); throws std::invalid_argument
// for a name that is none.
Op OpNamed(std::string_view name);
using platform::NameOf;

enum class FaultMode {
    Skip,       // the call does not pass on below
    AfterCall,  // the calls below carry it out; its result is replaced
};

class FaultBackend : public platform::Decorator {
public:
    // Decorates `inner`, by default what is installed at this moment.
    FaultBackend() = default;
    explicit FaultBackend(platform::Decorator& inner) : Decorator(inner) {}

    // The next `times` calls of `op` fail with `code`.
    void failNext(Op op, winapi::DWORD code, int times = 1, FaultMode mode = FaultMode::Skip);
    void failNext(std::string_view name, winapi::DWORD code, int times = 1,
                  FaultMode mode = FaultMode::Skip);
    // Every call of `op` fails with `code` until clearFaults.
    void failAlways(Op op, winapi::DWORD code, FaultMode mode = FaultMode::Skip);
    void clearFaults();

    // Calls of `op` so far, failed ones included.
    int calls(Op op) const { return calls_[Index(op)]; }

    // Descriptors handed to ChoosePixelFormat, and those DescribePixelFormat
    // filled in (after any override), oldest first.
    const std::vector<winapi::PIXELFORMATDESCRIPTOR>& requested() const { return requested_; }
    const std::vector<winapi::PIXELFORMATDESCRIPTOR>& granted() const { return granted_; }
    std::optional<winapi::PIXELFORMATDESCRIPTOR> lastRequested() const;
    std::optional<winapi::PIXELFORMATDESCRIPTOR> lastGranted() const;

    // DescribePixelFormat fills in `descriptor` instead of the real format's
    // (after a successful real call); the real format stays what is set.
    void overrideGranted(const winapi::PIXELFORMATDESCRIPTOR& descriptor) {
        grantedOverride_ = descriptor;
    }
    void clearGrantedOverride() { grantedOverride_.reset(); }

    // RealizePalette returns `result` (a number of entries, or GDI_ERROR with
    // last-error `code`) without passing the call on.
    void overrideRealize(winapi::UINT result, winapi::DWORD code = winapi::ERROR_SUCCESS);
    void clearRealizeOverride() { realizeOverride_.reset(); }

    // A double-buffered RGBA window format on a palette device, as the old
    // binding reports one: 8 colour bits, red 3 bits at shift 0, green 3 at
    // 3, blue 2 at 6, PFD_NEED_PALETTE, 16 depth bits.
    static winapi::PIXELFORMATDESCRIPTOR PaletteFormat332();

    int ChoosePixelFormat(winapi::HDC dc, const winapi::PIXELFORMATDESCRIPTOR* descriptor) override;
    int DescribePixelFormat(winapi::HDC dc, int format, winapi::UINT bytes,
                            winapi::PIXELFORMATDESCRIPTOR* descriptor) override;
    winapi::UINT RealizePalette(winapi::HDC dc) override;

protected:
    Verdict Before(Op op) override;
    void Failed(Op op) override;

private:
    struct Fault {
        int remaining = 0;  // -1: always
        winapi::DWORD code = 0;
        FaultMode mode = FaultMode::Skip;
    };
    static std::size_t Index(Op op) { return static_cast<std::size_t>(op); }

    std::array<Fault, platform::kCallCount> faults_{};
    std::array<int, platform::kCallCount> calls_{};
    std::vector<winapi::PIXELFORMATDESCRIPTOR> requested_;
    std::vector<winapi::PIXELFORMATDESCRIPTOR> granted_;
    std::optional<winapi::PIXELFORMATDESCRIPTOR> grantedOverride_;
    struct RealizeOverride {
        winapi::UINT result;
        winapi::DWORD code;
    };
    std::optional<RealizeOverride> realizeOverride_;
};

// Installs `decorator` for its lifetime, then puts back the one installed before.
class ScopedBackend {
public:
    explicit ScopedBackend(platform::Decorator& decorator);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    platform::Decorator* previous_;
};

// A FaultBackend over the backend installed when it is made, itself installed
// for its lifetime.
class ScopedFaultBackend : public FaultBackend {
public:
    ScopedFaultBackend() : installer_(*this) {}

private:
    ScopedBackend installer_;
};
