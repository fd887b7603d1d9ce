// The full-screen key's cycle through the window's modes, apart from any
// drawing: every target runs the same cycle, whatever shows the frames.
#pragma once

#include <cstdint>

#include "runtime/platform/window_backend.h"

// Every field belongs to the window thread: the full-screen key and the
// drawing that applies a request both run there.
struct fullscreen_cycle_record {
    int32_t mode = WINDOW_MODE_WINDOWED;       // a window_mode
    int32_t request = WINDOW_MODE_NO_REQUEST;  // mode asked for by the full-screen key
    bool smooth = false;     // linear filtering in full-screen modes
    uint32_t presses = 0;    // full-screen keys so far: the drawing redraws whole after one
};
extern fullscreen_cycle_record fullscreen_cycle;

// Back to windowed with no request (start-up).
void fullscreen_cycle_reset();

// The full-screen key (Alt+Enter): windowed -> stretched -> stretched
// smooth -> aspect kept -> aspect kept smooth -> windowed. Window thread.
void presentation_fullscreen_key();

// The full-screen state, for tests: the mode shown, the mode asked for
// (WINDOW_MODE_NO_REQUEST when none) and smoothing.
struct fullscreen_state {
    int32_t mode, request;
    bool smooth;
};
fullscreen_state presentation_fullscreen();
// Applies a pending request as a drawing would (tests without a window).
void presentation_fullscreen_settle();

// Asks the window thread for a drawing, once the window exists.
void window_redisplay_soon();
