// The allocator of the device-independent blocks PrintRenderPort sends to the
// printer: plain malloc, which a test may replace to exhaust memory on purpose.
#pragma once

#include <cstddef>

namespace renderport {

using PrintBlockAllocator = void* (*)(std::size_t size);

// Allocates one block (at least one byte, so an empty image is no failure);
// nullptr when memory is exhausted. Free with std::free.
void* AllocatePrintBlock(std::size_t size);

// Installs `allocator` (nullptr: malloc again) and returns the previous one.
PrintBlockAllocator SetPrintBlockAllocator(PrintBlockAllocator allocator);

}  // namespace renderport
