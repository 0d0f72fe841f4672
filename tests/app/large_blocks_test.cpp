// Large blocks stay mapped on their own once the program has set its
// allocator up, even after a larger mapped block was freed (which would
// otherwise raise the threshold and serve the next large blocks from the heap).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "address_sanitizer.h"
#include "startup.h"

namespace {

void* volatile kept = nullptr;  // keeps the compiler from dropping the allocations

// Whether glibc mapped `block` on its own: the IS_MMAPPED bit of the size
// word before it. Asked of the block itself, as the process-wide count of
// mapped bytes moves with what the toolkit's threads allocate meanwhile.
bool MappedOnItsOwn(void* block) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const char*>(block) - sizeof(size), sizeof(size));
    return (size & 0x2) != 0;
}

TEST(KeepLargeBlocksMapped, LargeBlocksAreMappedAfterALargerOneWasFreed) {
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr)
        GTEST_SKIP() << "threshold set by the environment";
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's allocator replaces glibc's";
    KeepLargeBlocksMapped();
    // A decoded image's worth, mapped and freed.
    kept = std::malloc(8u << 20);
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 1, 4096);
    std::free(kept);

    struct Case {
        std::size_t bytes;
        bool mapped;
    };
    // Not a block of just 128 KiB: glibc serves any block the free top of the
    // heap can hold from there, and the top may hold up to the trim threshold
    // (128 KiB) when the block is asked for.
    for (const Case c : {Case{512u << 10, true}, Case{3u << 20, true}, Case{64u << 10, false}}) {
        kept = std::malloc(c.bytes);
        ASSERT_NE(kept, nullptr);
        const bool mapped = MappedOnItsOwn(kept);
        std::free(kept);
        EXPECT_EQ(mapped, c.mapped) << c.bytes << " bytes";
    }
}

}  // namespace
