// The program thread: runs the program body statement by statement, with the
// event check between statements, until it ends in end_wait.
#pragma once

#include <cstdint>

// The program body: the game, or a test's body. Set before start-up starts
// the threads.
using program_body_fn = void (*)();
extern program_body_fn program_body;

// Thread entry: the prologue, then the program body; never returns.
void program_thread_main();

// Prologue steps shared by every program body: the arithmetic-fault handler.
void program_prologue();
