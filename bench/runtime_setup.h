// The runtime state the benchmarks run on: the string stores and the
// default 80 x 25 text screen with its glyphs and palette, without threads.
#pragma once

#include "runtime/core/conventional_memory.h"
#include "runtime/screen/glyphs.h"
#include "runtime/screen/palettes.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_store.h"

inline void strings_ready_for_bench()
{
    string_stores_init();
    conventional_memory_clear();
    string_constants_init();
}

inline void screen_ready_for_bench()
{
    strings_ready_for_bench();
    font_tables_init();
    image_table_init();
    palettes_init();
    glyphs_init();
    text_screen_setup();
}
