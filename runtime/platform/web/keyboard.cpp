#include "runtime/platform/keyboard_state.h"

// In a page the keys, their modifiers and the lock states come with the
// page's keyboard events, on the page's thread; there is no second
// connection to open and no watch thread to start. Until the page wires
// them, the lock toggles and held keys are unknown, which key intake
// treats as on the desktop when they cannot be read.
bool platform_keyboard_open()
{
    return true;
}

bool platform_lock_states(bool&, bool&, bool&)
{
    return false;
}

bool platform_held_keys(bool[7])
{
    return false;
}

void platform_key_watch_start(const key_watch_handlers&) {}

void platform_key_watch_window(unsigned long) {}
