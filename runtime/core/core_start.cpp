/*
 * Prepares the core storage; the arena has no block before this.
 */
#include "runtime/core/core_start.h"

#include "runtime/core/arena.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/slot_list.h"

void core_start()
{
    slot_lists_create();
    arena_init();
    conventional_memory_clear();
}
