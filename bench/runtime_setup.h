// The runtime state the benchmarks run on: the string stores and the
// default 80 x 25 text screen with its glyphs and palette, without threads.
#pragma once

#include "runtime/core/conventional_memory.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_store.h"

inline void strings_ready_for_bench()
{
    conventional_memory_clear();
    strings_start();
}

inline void screen_ready_for_bench()
{
    strings_ready_for_bench();
    screen_start();
}
