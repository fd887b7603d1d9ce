// The window joined to the runtime: its key events into key intake, its
// drawing and sizing events into presentation.
#pragma once

// Makes the window system safe for the several threads that use it; must
// run before any other window-system call in the process.
void window_system_init();

// Creates the 640 x 400 window and runs its event loop on the calling
// thread for the rest of the process. Ends the process with status 1 when
// no display mode is possible. Never returns.
[[noreturn]] void window_run(int argc, char** argv);
