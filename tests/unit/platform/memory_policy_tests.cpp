// The allocator policy set at start-up, seen through glibc's own accounts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "runtime/platform/memory_policy.h"

// A frame's worth of texture, as the GL driver allocates one per new frame.
[[maybe_unused]] constexpr size_t FRAME_BYTES = 640 * 400 * 4;

// Volatile, so that the compiler keeps every allocation and free below.
[[maybe_unused]] static void* volatile block = nullptr;

#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
// A frame's block freed and taken again, in a process of its own: exits with
// 0 when the second one was mapped for itself and unmapped by its free, else
// says what glibc counted. The policy is set before anything else, as the
// game's start-up sets it.
[[noreturn]] static void frame_block_taken_twice()
{
    platform_memory_policy();
    // Freeing the first block is what would move glibc's threshold.
    block = std::malloc(FRAME_BYTES);
    std::free(block);
    const size_t mapped_before = mallinfo2().hblkhd;
    block = std::malloc(FRAME_BYTES);
    const size_t mapped_while_held = mallinfo2().hblkhd;
    std::free(block);
    const size_t mapped_after = mallinfo2().hblkhd;
    if (block && mapped_while_held - mapped_before >= FRAME_BYTES && mapped_after == mapped_before)
        std::exit(0);
    std::fprintf(stderr, "mapped bytes: %zu before, %zu while held, %zu after\n", mapped_before, mapped_while_held,
                 mapped_after);
    std::exit(1);
}
#endif

TEST(MemoryPolicy, AFrameSizedBlockFreedThenTakenAgainIsMappedAndGivenBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__) || !defined(M_MMAP_THRESHOLD)
    GTEST_SKIP() << "not glibc's allocator";
#else
    // In a process started afresh, not in this one or a fork of it: glibc
    // gives a block from a free chunk of its heap that fits before it maps
    // one, whatever the threshold, and the tests before this one leave such
    // chunks behind (a set of a hundred thousand nodes, freed, is a hole of
    // megabytes). The game sets the policy first, on a heap without them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(frame_block_taken_twice(), ::testing::ExitedWithCode(0), "");
#endif
}
