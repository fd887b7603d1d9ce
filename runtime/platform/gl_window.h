// The desktop window's GL surface, which the GL presenter draws into:
// FreeGLUT's double-buffered window, with what the window system adds on
// each desktop. Window thread.
#pragma once

#include <cstdint>

// Shows the back buffer.
void platform_window_swap();

// Partial drawing, for a frame that differs from the shown one in a few rows.
// Copies the back buffer's area (x, y, width, height), y counted up from the
// window's bottom edge as GL does, to the window and leaves the rest of the
// window as it is. False where the window system cannot; the caller then
// draws whole and swaps. Window thread.
bool platform_window_copy_area(int32_t x, int32_t y, int32_t width, int32_t height);
// True when the window system damaged (exposed) the window's picture since
// the last call, or when that cannot be known: the next drawing must then be
// whole. Window thread.
bool platform_window_exposed_take();
