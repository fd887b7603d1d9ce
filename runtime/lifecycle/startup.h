// Process start-up: the runtime's tables in their fixed order, then the
// worker threads, then (for the real program) the window.
#pragma once

// Steps before the threads: tables, working directory, memory, command line.
void runtime_prepare(int argc, char** argv);

// Starts the program, the timer and the display loop: on threads of their
// own, or on the page's one thread (platform/schedule.h).
void runtime_start_threads();

// The whole start-up with the window; never returns.
[[noreturn]] void runtime_main(int argc, char** argv);

// The same start-up without the window side, for running the real threads
// where a test stands in for the window. Returns once the threads run.
void runtime_start_headless(int argc, char** argv);
