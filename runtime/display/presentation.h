// The window thread's side of the display: drawing the newest frame into
// the window when there is something new to show, and keeping the window at
// the frame's size or in one of the full-screen modes.
#pragma once

#include <cstdint>

// Window event handlers.
void presentation_window_created();  // GL set-up and the lost-frame check
void present_frame();                // the window asks for its picture: draws and swaps
void window_reshaped(int32_t width, int32_t height);
// The full-screen key (Alt+Enter): windowed -> stretched -> stretched
// smooth -> aspect kept -> aspect kept smooth -> windowed. Window thread.
void presentation_fullscreen_key();

// The full-screen state, for tests: the mode shown (0 windowed, 1
// stretched, 2 aspect kept), the mode asked for (-1 none) and smoothing.
struct fullscreen_state {
    int32_t mode, request;
    bool smooth;
};
fullscreen_state presentation_fullscreen();
// Applies a pending request as a drawing would (tests without a window).
void presentation_fullscreen_settle();

// Forgets every GL setting the drawing code remembers and returns the
// full-screen state to windowed (start-up).
void presentation_reset();
