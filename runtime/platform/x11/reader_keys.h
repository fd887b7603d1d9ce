// The keys as screen readers get them: each press and release goes to the
// readers' key listeners (through the ATK bridge, on the accessibility
// thread) before the game sees it, and a key a reader takes for itself
// (its own commands) does not reach the game.
#pragma once

#include <X11/Xlib.h>
#include <glib.h>

// Whether a reader took the key. The thread that read the event from the
// runtime's connection, in the server's order; it waits for the readers'
// answer, and answers false at once while no reader listens.
bool x11_reader_key_taken(XKeyEvent& event);

// The accessibility thread: keys are served on `context` from now on.
void reader_keys_serve(GMainContext* context);
// The accessibility thread: whether a reader listens for keys.
void reader_keys_listened(bool on);
