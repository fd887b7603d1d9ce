// Client messages taken out of the window library's connection on X11 as
// Xlib reads them, before the window library acts on them: the window
// manager's close request, and the runtime's own word that keys wait.
#pragma once

#include <X11/Xlib.h>

// From now on, on `display` (the window library's connection): a
// WM_DELETE_WINDOW request for `window` calls `closed` and goes no
// further, so the window stays; the message of x11_keys_waiting_send
// calls `keys_waiting`. Both run on the window thread, inside Xlib with
// the connection locked: they make no request on it. Window thread,
// before its event loop runs.
void x11_window_messages_take(Display* display, unsigned long window, void (*closed)(), void (*keys_waiting)());

// Tells the window thread, from `display` (the runtime's own connection),
// that keys wait for it: a message to the client that made `window`. The
// caller flushes.
void x11_keys_waiting_send(Display* display, unsigned long window);
