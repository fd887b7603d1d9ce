#include "runtime/core/conventional_memory.h"

#include <cstring>

uint8_t conventional_memory[CONVENTIONAL_MEMORY_SIZE];

void conventional_memory_clear()
{
    std::memset(conventional_memory, 0, sizeof conventional_memory);
}
