// The runtime's clock: milliseconds since program start from a monotonic clock.
#pragma once

#include <cstdint>

// Fixes the clock's zero; start-up calls it first thing.
void clock_start();

int64_t clock_ms();
