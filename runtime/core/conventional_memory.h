// The block standing for the 1 MB real-mode address space and its
// high-memory overrun, addressed by real-mode linear offsets.
#pragma once

#include <cstdint>

constexpr uint32_t CONVENTIONAL_MEMORY_SIZE = 1114099;

extern uint8_t conventional_memory[CONVENTIONAL_MEMORY_SIZE];

void conventional_memory_clear();
