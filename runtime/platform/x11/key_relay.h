// Keys read on the runtime's own X connection, handed to the window thread,
// which takes them into key intake in the order the server sent them: key
// intake's effects on the window (the full-screen key) belong to the
// thread that owns it, as when the window library reported keys.
#pragma once

#include <cstdint>

struct relayed_key {
    uint32_t key = 0;          // the X keycode
    uint32_t code_point = 0;   // what a press typed, or 0
    int32_t window_key = 0;    // the window key it is, or WINDOW_KEY_NONE
    bool down = false;
};

// Whoever drains the runtime's connection (one thread at a time); false
// when the window thread is so far behind that the relay is full, and the
// key is lost.
bool key_relay_push(const relayed_key& key);
// The window thread.
bool key_relay_pop(relayed_key& key);
