#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/core/arena.h"

TEST(Arena, FourByteCellsFillTheFirstBlockThenMoveToALargerOne)
{
    arena_init();
    uint8_t* first_base = arena.arena_base;
    uint8_t* cell = nullptr;
    for (int i = 1; i <= 262143; ++i) {
        cell = arena_alloc(4);
        ASSERT_EQ(cell, first_base + 4 * (i - 1)) << "allocation " << i;
    }
    // The 262,144th would end exactly at the block's end: it starts a new block.
    uint8_t* moved = arena_alloc(4);
    EXPECT_NE(moved, first_base + 4 * 262143);
    EXPECT_EQ(moved, arena.arena_base);
    EXPECT_EQ(arena.arena_block_size, 4u + 2097152u);
    EXPECT_EQ(arena.arena_end, arena.arena_base + 4 + 2097152);
    EXPECT_EQ(arena.arena_next, arena.arena_base + 4);
    // Old cells stay where they were: the earlier block is never given back.
    *cell = 0xAB;
    EXPECT_EQ(*cell, 0xAB);
    std::free(first_base);
    std::free(arena.arena_base);
    arena = scratch_arena{};
}

TEST(Arena, ReleaseToRewindsWithinTheBlockAndToItsStartForOlderMarks)
{
    arena_init();
    uint8_t* mark = arena_alloc(16);
    arena_alloc(100);
    arena_release_to(mark + 16);
    EXPECT_EQ(arena_alloc(8), mark + 16);

    uint8_t older_block_byte = 0;
    arena_release_to(&older_block_byte);
    EXPECT_EQ(arena.arena_next, arena.arena_base);
}

TEST(Arena, LargeRequestGetsABlockOfItsSizePlusTwiceThePrevious)
{
    arena_init();
    uint8_t* first_base = arena.arena_base;
    uint8_t* big = arena_alloc(ARENA_FIRST_BLOCK_SIZE);
    EXPECT_EQ(big, arena.arena_base);
    EXPECT_EQ(arena.arena_block_size, 3u * ARENA_FIRST_BLOCK_SIZE);
    // The arena never gives a block back; the test does, having seen both.
    std::free(first_base);
    std::free(big);
    arena = scratch_arena{};
}
