// The heap tuning must reach glibc's allocator: Mesa's CPU driver frees and
// allocates large blocks every draw, and a block that comes from a mapping of
// its own faults its pages in again every frame.
#include "engine/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TEST(HeapTuning, LargeBlocksComeFromTheHeapNotMappingsOfTheirOwn)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator is tuned";
#else
    keep_freed_heap_memory();
    const size_t mapped_before = mallinfo2().hblks;
    // Larger than glibc's own ceiling for its threshold (32 MiB), which it never raises past by itself.
    constexpr size_t BLOCK = 48u * 1024u * 1024u;
    auto* volatile block = static_cast<char*>(std::malloc(BLOCK));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 4096);
    EXPECT_EQ(mallinfo2().hblks, mapped_before);
    std::free(block);
#endif
}
