// The program thread: runs the program body statement by statement, with the
// event check between statements, until it ends in end_wait.
#pragma once

#include <cstdint>

// The program body: the game, or a test's body. Set before start-up starts
// the threads.
using program_body_fn = void (*)();
extern program_body_fn program_body;

// The temporary-list count when the program body started; every statement
// releases its temporaries down to it. Program thread only.
extern uint32_t temp_mark;

// Thread entry: the prologue, then the program body; never returns.
void program_thread_main();

// Prologue steps shared by every program body: the arithmetic-fault handler.
void program_prologue();

// Runs between statements when event_pending is set: waits while suspended,
// ends in end_wait once stop_flag is set, dispatches a pending error.
void event_check(uint32_t source_line);

// The program thread's final wait: reports the thread stopped and sleeps
// until the shutdown sequence ends the process.
[[noreturn]] void end_wait();
