// What an X error does to the game: the X side's one policy for every
// connection the process opens (the window library's and the runtime's own).
#pragma once

// Installs the process's X error handlers; safe to call more than once. A
// failed request never ends the process: one about the game's window after
// it is gone is expected while the game ends and passes in silence, any
// other is reported on standard error. Only a lost connection to the X
// server ends the process, with status 1.
void x11_error_policy_install();

// The game's window, for telling the errors about it apart. Written once,
// by the window thread, right after the window is made.
void x11_error_policy_window(unsigned long window);
