// Large blocks stay mapped on their own once the program has set its
// allocator up, even after a larger mapped block was freed (which would
// otherwise raise the threshold and serve the next large blocks from the heap).
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "startup.h"

namespace {

void* volatile kept = nullptr;  // keeps the compiler from dropping the allocations

std::size_t MappedBytes() { return mallinfo2().hblkhd; }

TEST(KeepLargeBlocksMapped, BlocksFrom128KiBAreMappedAfterALargerOneWasFreed) {
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr)
        GTEST_SKIP() << "threshold set by the environment";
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
    for (const Case c : {Case{128u << 10, true}, Case{3u << 20, true}, Case{64u << 10, false}}) {
        const std::size_t before = MappedBytes();
        kept = std::malloc(c.bytes);
        ASSERT_NE(kept, nullptr);
        const std::size_t after = MappedBytes();
        std::free(kept);
        EXPECT_EQ(after >= before + c.bytes, c.mapped) << c.bytes << " bytes";
    }
}

}  // namespace
