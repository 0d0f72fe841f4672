/*
 * Blocks come from malloc unless one process-wide pointer names a replacement, whose memory must
 * be such that std::free can release it.
 */
#include "Print_memory.h"

#include <cstdlib>

namespace renderport {

namespace {
PrintBlockAllocator current = nullptr;
}

void* AllocatePrintBlock(std::size_t size) {
    if (size == 0) size = 1;
    return current ? current(size) : std::malloc(size);
}

PrintBlockAllocator SetPrintBlockAllocator(PrintBlockAllocator allocator) {
    PrintBlockAllocator previous = current;
    current = allocator;
    return previous;
}

}  // namespace renderport
