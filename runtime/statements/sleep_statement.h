// SLEEP: a wait that the keyboard ends, with the event check kept running.
#pragma once

#include <cstdint>

// SLEEP n: returns after n seconds or at the next key; without an argument
// (or n <= 0) only a key or the end of the program ends it.
void sleep_seconds(int32_t seconds, bool given);
