// The program thread's side of the statement protocol: the check run between
// statements when something is pending, and the wait a stopped program ends in.
#pragma once

#include <cstdint>

// The temporary-list count when the program body started; every statement
// releases its temporaries down to it. Program thread only.
extern uint32_t temp_mark;

// Runs between statements when event_pending is set: waits while suspended,
// ends in end_wait once stop_flag is set, dispatches a pending error (and
// ends in end_wait when the player answers No).
void event_check(uint32_t source_line);

// The program thread's final wait: reports the thread stopped and sleeps
// until the shutdown sequence ends the process.
[[noreturn]] void end_wait();
