// The keyboard as the desktop sees it: lock toggles, held modifiers, and
// the Pause and Break keys that the window library does not report. All of
// it goes through a second connection to the X server of the runtime's own.
#pragma once

#include <cstdint>

// Opens the connection; false when there is no X server to ask. From then
// on, losing the X server on any connection ends the process with status 1.
// Start-up calls it before the window thread opens its own connection.
bool platform_keyboard_open();

// The lock toggles; false when they cannot be read.
bool platform_lock_states(bool& scroll_lock, bool& caps_lock, bool& num_lock);

// Modifier keys held right now, in the order right Shift, left Shift,
// right Ctrl, left Ctrl, right Alt, left Alt, Scroll Lock key.
bool platform_held_keys(bool held[7]);

// Starts watching the game window for Pause and Break.
void platform_key_watch_window(unsigned long window);

// Delivers Pause and Break presses and releases seen since the last call,
// as WINDOW_KEY_PAUSE and WINDOW_KEY_BREAK. True when a lock toggle may have
// changed since the last call (always, where the server does not report
// such changes). Display loop thread; it never blocks.
bool platform_key_watch_poll(void (*key)(int32_t window_key, bool down), bool ctrl_held);
