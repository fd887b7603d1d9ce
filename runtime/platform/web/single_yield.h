// The single-thread build's one way to wait: the program (the program body,
// or a test program's main before any schedule starts) yields to the
// browser and is resumed where it stopped (Asyncify), by the change it
// waits for or at its deadline. Everything else on the page's thread (its
// events, the timer and display loop steps) runs between and never waits.
#pragma once

// Whether the code running now is the program and may yield.
bool single_program_running();

// The program from now on is the body the schedule starts, not main.
void single_program_leave();
void single_program_enter();

// Yields until `waited_on` is woken (single_yield_wake) or `timeout_ms`
// passed (negative: no deadline). Only while the program runs.
void single_yield(const void* waited_on, double timeout_ms);

// Resumes the program, once the page's current task has ended, if it
// yielded for `waited_on`.
void single_yield_wake(const void* waited_on);
