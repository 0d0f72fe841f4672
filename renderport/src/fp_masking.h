// Masking of the processor's floating-point exceptions for the calling thread.
#pragma once

namespace renderport {

// Sets the exception-mask bits of the floating-point control registers, so
// that invalid operations, denormal operands, divisions by zero, overflows,
// underflows and inexact results give their default results (a division by
// zero gives an infinity) instead of trapping. On x86 both the x87 control
// word (bits 0x3F) and the SSE control register (bits 0x1F80) are set, since
// double arithmetic runs on SSE there; the other bits keep their values. The
// previous setting is not restored.
void MaskFloatingPointExceptions();

}  // namespace renderport
