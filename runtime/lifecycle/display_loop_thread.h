// The display loop thread: builds a frame when a statement changed the page
// (at most one per display refresh) and when the blink phase turns, keeping
// the 32 ms frame steps of the blink clock; it watches for the end of the
// program and runs the shutdown sequence. It ties the display and the
// shutdown together, so it lives with start-up. In between it blocks on
// display_wake, which every page change and exit request bumps.
#pragma once

// Thread entry; never returns.
void display_loop_main();
