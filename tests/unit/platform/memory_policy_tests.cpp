// The allocator policy set at start-up, seen through glibc's own accounts.
#include <gtest/gtest.h>

#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "runtime/platform/memory_policy.h"

// A frame's worth of texture, as the GL driver allocates one per new frame.
[[maybe_unused]] constexpr size_t FRAME_BYTES = 640 * 400 * 4;

// Volatile, so that the compiler keeps every allocation and free below.
[[maybe_unused]] static void* volatile block = nullptr;

TEST(MemoryPolicy, AFrameSizedBlockFreedThenTakenAgainIsMappedAndGivenBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__) || !defined(M_MMAP_THRESHOLD)
    GTEST_SKIP() << "not glibc's allocator";
#else
    platform_memory_policy();
    // Freeing the first block is what would move glibc's threshold.
    block = std::malloc(FRAME_BYTES);
    ASSERT_NE(block, nullptr);
    std::free(block);
    const size_t mapped_before = mallinfo2().hblkhd;
    block = std::malloc(FRAME_BYTES);
    ASSERT_NE(block, nullptr);
    const size_t mapped_while_held = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_GE(mapped_while_held - mapped_before, FRAME_BYTES);
    EXPECT_EQ(mallinfo2().hblkhd, mapped_before);
#endif
}
