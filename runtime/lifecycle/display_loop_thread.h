// The display loop thread: a 16 ms tick that builds a frame on every second
// tick and reconciles the lock keys on the others, watches for the end of
// the program and runs the shutdown sequence. It ties the display, the
// keyboard and the shutdown together, so it lives with start-up.
#pragma once

// Thread entry; never returns.
void display_loop_main();
