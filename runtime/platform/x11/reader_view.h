// What the screen's terminal shows readers: the screen the runtime gave
// last, and where the window's picture lies. The objects (reader_objects)
// change it, the terminal's text interface (reader_text) reads it, so
// neither depends on the other's file. The accessibility thread alone.
#pragma once

#include <atk/atk.h>

#include <cstdint>

#include "runtime/platform/screen_reader.h"

// The screen the terminal reads (empty before the first).
const reader_screen& reader_view_screen();
// Makes `screen` the one shown and gives back the one before it.
reader_screen reader_view_show(const reader_screen& screen);

// Where the window's picture lies on the screen, in pixels.
void reader_view_place(int32_t x, int32_t y, int32_t width, int32_t height);
// The window's box in the coordinates a client asks for.
void reader_view_box(AtkCoordType coords, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
