// What tests (and benchmarks) ask of the binding beyond what hosts call: a
// decorator put over the binding's table to make single calls fail or to
// watch their arguments while everything else stays real, and the state a
// binding keeps that no host needs to see.
//
//   class Watch : public platform::Decorator {
//       Verdict Before(platform::Op op) override { ... }
//   };
//   Watch watch;                         // over what is installed now
//   platform::InstallDecorator(&watch);  // until InstallDecorator(nullptr)
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/backend.h"
#include "platform/winapi.h"

namespace platform {

class Decorator;

// Where a decorator passes its calls on: the decorator below it, or, at the
// bottom, the binding's table.
class PassOn {
public:
    explicit PassOn(Decorator* below) : below_(below) {}
    Decorator* below() const { return below_; }

#define PLATFORM_PASS_ON_DECLARE(result, name, parameters, arguments, failure) \
    result name parameters const;
    PLATFORM_OPERATIONS(PLATFORM_PASS_ON_DECLARE)
    PLATFORM_HOST_SERVICES(PLATFORM_PASS_ON_DECLARE)
#undef PLATFORM_PASS_ON_DECLARE

private:
    Decorator* below_;
};

// Passes every call on to what was installed when it was made (the decorator
// installed then, or the binding's table). Before each call it asks Before(),
// which may make the call fail with a last-error code, without passing it on
// or after it ran; a failed call returns the failure value of its list entry.
// Subclasses override Before() and the calls they watch (calling Decorator's
// to pass them on).
class Decorator {
public:
    Decorator();
    explicit Decorator(Decorator& below) : next_(&below) {}
    virtual ~Decorator() = default;
    Decorator(const Decorator&) = delete;
    Decorator& operator=(const Decorator&) = delete;

    struct Verdict {
        winapi::DWORD failWith = winapi::ERROR_SUCCESS;  // ERROR_SUCCESS: the call goes on as it is
        bool callFirst = false;                          // the call runs below, then fails
    };

#define PLATFORM_DECORATE(result, name, parameters, arguments, failure)              \
    virtual result name parameters {                                                 \
        return Pass<result>(                                                         \
            Op::name, [&] { return next_.name arguments; }, [] { return failure; }); \
    }
    PLATFORM_OPERATIONS(PLATFORM_DECORATE)
    PLATFORM_HOST_SERVICES(PLATFORM_DECORATE)
#undef PLATFORM_DECORATE

protected:
    // The calls as they go on below this decorator, not asking Before().
    const PassOn& Next() const { return next_; }
    // What becomes of the call `op` about to pass on.
    virtual Verdict Before(Op) { return {}; }
    // Called after Before() made `op` fail (with the last-error code set).
    virtual void Failed(Op) {}

private:
    template <typename Result, typename Call, typename Failure>
    Result Pass(Op op, Call call, Failure failure) {
        const Verdict verdict = Before(op);
        if (verdict.failWith == winapi::ERROR_SUCCESS) return call();
        if (verdict.callFirst) call();
        winapi::SetLastError(verdict.failWith);
        Failed(op);
        winapi::SetLastError(verdict.failWith);
        if constexpr (!std::is_void_v<Result>) return failure();
    }

    PassOn next_;
};

#define PLATFORM_PASS_ON_DEFINE(result, name, parameters, arguments, failure)   \
    inline result PassOn::name parameters const {                               \
        return below_ ? below_->name arguments : BindingTable().name arguments; \
    }
PLATFORM_OPERATIONS(PLATFORM_PASS_ON_DEFINE)
PLATFORM_HOST_SERVICES(PLATFORM_PASS_ON_DEFINE)
#undef PLATFORM_PASS_ON_DEFINE

// Installs `decorator` over the binding's table for every following call;
// nullptr leaves the table alone. The caller keeps ownership.
void InstallDecorator(Decorator* decorator);
// The decorator installed, nullptr when there is none.
Decorator* InstalledDecorator();

// Number of drawing surfaces the binding keeps for windows whose pixel format
// is set (freed once their window is gone and its device contexts released).
std::size_t LiveSurfaceCount();

// Gives the drawing surface of `window` the window's present size, asking
// the window system for it: GLX only (EGL surfaces follow the size the host
// gives, SetSurfaceSize). Hosts pass the size they know instead, since a
// toolkit applies geometry asynchronously.
void SyncSurfaceSize(winapi::HWND window);

}  // namespace platform
