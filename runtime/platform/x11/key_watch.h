// The game window as the runtime's own X connection watches it: its keys
// (Pause and Break to key intake, the others handed to the window thread)
// and its exposes.
#pragma once

// Starts watching the window. Window thread, once, right after the window
// library made it.
void platform_key_watch_window(unsigned long window);
