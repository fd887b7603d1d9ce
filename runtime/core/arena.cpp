#include "runtime/core/arena.h"

#include <cstdlib>

#include "runtime/core/failure_hooks.h"

scratch_arena arena;

static void arena_new_block(uint64_t size)
{
    // The block size is a 32-bit count; a size past it is as unobtainable as
    // memory the platform refuses.
    auto* block = size <= UINT32_MAX ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    // Out of memory is critical error 504, raised by errors/ through the
    // hook its start handed down.
    if (!block)
        core_fail_critical(504);
    arena.arena_block_size = static_cast<uint32_t>(size);
    arena.arena_base = block;
    arena.arena_next = block;
    arena.arena_end = block + size;
}

void arena_init()
{
    arena_new_block(ARENA_FIRST_BLOCK_SIZE);
}

uint8_t* arena_alloc(uint32_t n)
{
    uint8_t* taken = arena.arena_next;
    if (n < static_cast<uint64_t>(arena.arena_end - taken)) {
        arena.arena_next = taken + n;
        return taken;
    }
    arena_new_block(uint64_t{n} + 2 * uint64_t{arena.arena_block_size});
    arena.arena_next = arena.arena_base + n;
    return arena.arena_base;
}

void arena_release_to(uint8_t* mark)
{
    if (mark < arena.arena_base || mark > arena.arena_end)
        arena.arena_next = arena.arena_base;
    else
        arena.arena_next = mark;
}
