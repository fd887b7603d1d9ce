// The display loop thread: builds a frame when a statement changed the page
// (at most one per display refresh) and on every 32 ms frame step, which
// also keeps the blink clock and follows the keyboard's side channel; it
// watches for the end of the program and runs the shutdown sequence. It
// ties the display, the keyboard and the shutdown together, so it lives
// with start-up. Between steps it blocks on display_wake.
#pragma once

// Thread entry; never returns.
void display_loop_main();
