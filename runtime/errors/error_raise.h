// Raising run-time errors. Errors are numbers, not exceptions: the first
// error of a statement is kept in new_error and reported between statements;
// critical errors end the process at once.
#pragma once

#include <cstdint>

// The pending error, 0 when none. Program thread only.
extern uint32_t new_error;
// Source line of the statement at which the last error was dispatched.
extern uint32_t error_source_line;

// Records an error for the next event check (0 or negative numbers become 5;
// a second error while one is pending is dropped), or, for a critical number,
// shows its box and ends the process with status 0. Returns new_error.
uint32_t error_raise(int32_t number);
