// Masking of the processor's floating-point exceptions.
#include "fp_masking.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#include <cstdint>
#elif defined(__GLIBC__)
#include <fenv.h>
#endif

namespace renderport {

void MaskFloatingPointExceptions() {
#if defined(__x86_64__) || defined(__i386__)
    // x87: invalid, denormal, zero divide, overflow, underflow, precision.
    constexpr std::uint16_t kX87ExceptionMasks = 0x3F;
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>(control | kX87ExceptionMasks);
    __asm__ volatile("fldcw %0" : : "m"(control));
#if defined(__SSE__)
    // SSE: the same six exceptions, mask bits 7 to 12 of MXCSR.
    constexpr unsigned kSseExceptionMasks = 0x1F80;
    _mm_setcsr(_mm_getcsr() | kSseExceptionMasks);
#endif
#elif defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

}  // namespace renderport
