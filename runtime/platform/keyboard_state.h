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

// What the keyboard watch reports, as it happens: from a thread of its own
// that blocks on the X connection, or from the window thread where the
// window system delivers these itself.
struct key_watch_handlers {
    void (*key)(int32_t window_key, bool down) = nullptr;  // Pause and Break presses and releases
    bool (*ctrl_held)() = nullptr;                          // Ctrl as key intake holds it (Pause + Ctrl is Break)
    void (*locks_changed)() = nullptr;                      // a lock toggle may have changed
};

// Starts the watch. Nothing polls: the X11 watch thread sleeps until the
// server sends something. Start-up, after platform_keyboard_open.
void platform_key_watch_start(const key_watch_handlers& handlers);

