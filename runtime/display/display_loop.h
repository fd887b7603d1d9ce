// The display loop thread: a 16 ms tick that builds a frame on every second
// tick, watches for the end of the program and runs the shutdown sequence.
#pragma once

// Thread entry; never returns.
void display_loop_main();

// What the ticks between frame steps run: the keyboard's lock-key
// reconciliation. Set by start-up before the thread starts.
void display_loop_on_lock_tick(void (*sync)());
