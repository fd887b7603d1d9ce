// Keys read on the runtime's own X connection, handed to the window thread,
// which takes them into key intake in the order the server sent them: key
// intake's effects on the window (the full-screen key) belong to the thread
// that owns it, as when the window library reported keys.
//
// The whole hand-over is here: the push, from whichever thread drains the
// runtime's connection (the watch thread, the window thread asking about
// exposes, the display loop thread waking the window); the wake, a message
// on the window library's connection that the window thread reads as Xlib
// converts it; and the pop, on the window thread, into key intake.
//
// Any number of threads may push at once: each claims its slot by
// compare-and-swap, so no two take one slot, and the window thread takes
// the slots in the order they were claimed. The server's order is kept by
// the caller claiming in the order it read the events (the watch's drain
// reads and pushes one thread at a time).
//
// A filter that keeps some keys from the game (a screen reader's key
// listener) sits in front of the push: it sees each key on the thread that
// read it, in the server's order, and a key it keeps is simply not pushed.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "runtime/platform/window_backend.h"

struct handed_key {
    uint32_t key = 0;          // the X keycode
    uint32_t code_point = 0;   // what a press typed, or 0
    int32_t window_key = 0;    // the window key it is, or WINDOW_KEY_NONE
    bool down = false;
};

// Keys that may wait for the window thread at once.
constexpr uint32_t KEY_HANDOVER_SLOTS = 256;

// Any thread. False when the window thread is so far behind that every
// slot waits for it, and the key is lost.
bool key_handover_push(const handed_key& key);

// Tells the window thread, from `display` (the runtime's own connection),
// that keys wait for it: a message to the client that made `window`. After
// the pushes it announces; the caller flushes.
void key_handover_wake(Display* display, unsigned long window);

// From now on, on `display` (the window library's connection), the wake's
// message for `window` takes every waiting key into `handlers`
// (typed_key_down, typed_key_up, special_key), inside Xlib with the
// connection locked: the handlers make no request on it. The conversion
// of client messages it replaces (the close control's, say) runs first, so
// either may be installed first. Window thread, before its event loop runs.
void key_handover_attach(Display* display, unsigned long window, const window_handlers& handlers);

// The window thread. The oldest key pushed, or false when none waits (or
// the oldest is claimed and not yet written: its push's wake follows).
bool key_handover_pop(handed_key& key);

// For tests: a function called between a push's choice of a slot and its
// claim, and between the claim and the key's release to the window thread,
// to widen the windows in which another thread may act. Null (the default)
// for none.
void key_handover_set_claim_pause(void (*pause)());
