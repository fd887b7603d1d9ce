// The window's input focus and its place on the screen, as the readers'
// objects show them, followed on a connection of the accessibility
// thread's own: the server tells every client that asks, with or without
// a window manager.
#pragma once

#include <glib.h>

// Starts following `window` on `context`, the accessibility thread's;
// false when the display cannot be opened.
bool reader_focus_follow(unsigned long window, GMainContext* context);
// Whether the window has the focus now, as last told.
bool reader_focus_held();
