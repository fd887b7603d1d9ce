// The window thread's side of the display: drawing the newest frame into
// the window when there is something new to show, and keeping the window at
// the frame's size or in one of the full-screen modes.
#pragma once

#include <cstdint>

#include "runtime/display/fullscreen_cycle.h"

// Window event handlers.
void presentation_window_created();  // the lost-frame check
void presentation_window_shown();    // GL set-up the first frame does without
void present_frame();                // the window asks for its picture: draws and swaps
void window_reshaped(int32_t width, int32_t height);
// Forgets every GL setting the drawing code remembers (start-up of the
// window side).
void presentation_reset();
// Tells the frame builder what the presenter needs of each frame beyond its
// pixels: display_start calls it, before the display loop builds.
void presentation_start();
