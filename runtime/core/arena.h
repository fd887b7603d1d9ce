// The scratch arena: a bump allocator for the program's numeric variables and
// the spans GET and PUT transfer. Blocks are never freed, so every address it
// hands out stays valid for the whole run. Program thread only.
#pragma once

#include <cstdint>

constexpr uint32_t ARENA_FIRST_BLOCK_SIZE = 1048576;

struct scratch_arena {
    uint8_t* arena_base = nullptr;  // start of the current block
    uint8_t* arena_next = nullptr;  // first free byte of the current block
    uint8_t* arena_end = nullptr;   // one past the last byte of the current block
    uint32_t arena_block_size = 0;  // size of the current block in bytes
};

extern scratch_arena arena;

// Allocates the first block; called once by start-up.
void arena_init();

// Takes n bytes, neither aligned nor cleared. A request that would end
// exactly at the block's end moves to a new block of n + twice the old size.
uint8_t* arena_alloc(uint32_t n);

// Makes mark the next free byte again; a mark from an older block rewinds to
// the start of the current one.
void arena_release_to(uint8_t* mark);
