// The display loop thread: a 16 ms tick that watches for the end of the
// program and runs the shutdown sequence.
#pragma once

// Thread entry; never returns.
void display_loop_main();
