// A window that is a page's canvas rather than a GL surface: the frame's
// pixels go to the page as they are, with the screen's characters beside
// them for the page's text of the screen. Only the web backend has one.
#pragma once

#include <cstdint>

// Rows [top, bottom) of a width x height frame of 0xAARRGGBB pixels into
// the canvas; a frame of another size resizes the canvas and is drawn
// whole. Window thread.
void platform_canvas_draw(const uint32_t* pixels, int32_t width, int32_t height, int32_t top, int32_t bottom);

// One row of a screen of `rows` rows as its character codes, for the
// page's text of the screen (which keeps as many rows as the screen has).
// Window thread.
void platform_canvas_text_row(int32_t row, int32_t rows, const uint8_t* codes, int32_t count);

// Shows the canvas in `mode` (a window_mode: windowed, stretched over the
// screen or with its aspect kept), filtered when smooth. The browser may
// refuse full screen; it then reports the window left full screen. Window
// thread, inside the key event that asked for it.
void platform_canvas_full_screen(int32_t mode, bool smooth);
