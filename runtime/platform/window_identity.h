// What the desktop learns about the game's window beyond its title: which
// program it belongs to, its icon, and (where the window system asks) the
// process behind it. Task bars and window switchers show the game's icon
// and group the window under the game's menu entry; a desktop can offer to
// end the process when the window stops answering.
#pragma once

// Once the window's first frame is on the screen (a desktop needs none of
// it to show the window), on the window thread, with its GL context current.
void platform_window_identity_set();
