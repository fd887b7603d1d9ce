// The window manager's close request on X11, taken from the window
// library before it acts on it.
#pragma once

#include <X11/Xlib.h>

// From now on a WM_DELETE_WINDOW request for `window` arriving on
// `display` (the window library's connection) calls `closed` and goes no
// further: the window stays. Window thread, before its event loop runs.
void x11_close_control_take(Display* display, unsigned long window, void (*closed)());
