// The window manager's close request, taken out of the window library's
// connection on X11 as Xlib reads it, before the window library acts on it.
#pragma once

#include <X11/Xlib.h>

// From now on, on `display` (the window library's connection): a
// WM_DELETE_WINDOW request for `window` calls `closed` and goes no
// further, so the window stays. `closed` runs on the window thread, inside
// Xlib with the connection locked: it makes no request on it. Window
// thread, before its event loop runs.
void x11_close_control_take(Display* display, unsigned long window, void (*closed)());
