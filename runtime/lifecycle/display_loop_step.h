// The display loop's step: builds a frame when a statement changed the page
// (at most one per display refresh) and when the blink phase turns, keeping
// the 32 ms frame steps of the blink clock; it watches for the end of the
// program and runs the shutdown sequence. It ties the display and the
// shutdown together, so it lives with start-up. Between passes its
// schedule waits on display_wake, which every page change and exit request
// bumps (a thread blocks on it; one page thread runs the next pass then).
#pragma once

#include <cstdint>

// Starts the frame pacing's clock; before the first pass.
void display_loop_begin();

// One pass; the milliseconds until the next is due unless display_wake is
// bumped first. Ends the process from within once the shutdown is done.
int64_t display_loop_step();
