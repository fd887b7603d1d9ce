#include "runtime/core/conventional_memory.h"

#include <cstring>

uint8_t conventional_memory[CONVENTIONAL_MEMORY_SIZE];

void conventional_memory_clear()
{
    // The block is static, so it is zero when the process starts with not
    // one of its 272 pages touched; clearing it then would have the system
    // map every page before the first picture, for a program that writes
    // into a few of them. Only a later start in the same process (a test's)
    // finds it written.
    static bool started_once = false;
    if (started_once)
        std::memset(conventional_memory, 0, sizeof conventional_memory);
    started_once = true;
}
