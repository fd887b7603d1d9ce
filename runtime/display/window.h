// The FreeGLUT window and the window thread's event loop.
#pragma once

// Makes Xlib safe for the several threads that use it; must run before any
// other X call in the process.
void window_system_init();

// Creates the 640 x 400 window, registers the callbacks and runs the event
// loop on the calling thread for the rest of the process. Ends the process
// with status 1 when no display mode is possible. Never returns.
[[noreturn]] void window_run(int argc, char** argv);
