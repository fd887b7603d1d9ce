// What a key event on the runtime's own X connection types, after the
// player's layout: the server's keymap (with its AltGr levels and groups)
// and the compose tables of the player's locale (dead keys, the Compose
// key), through libxkbcommon, as the player's other programs have it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// What one key event means.
struct typed_key_report {
    uint32_t code_point = 0;  // the character it typed (a press), or 0
    int32_t window_key = 0;   // the window key it is (WINDOW_KEY_NONE when none)
};

// Loads the keymap from the server and the compose table for the locale
// the environment names (LC_ALL, LC_CTYPE, LANG), as every X program
// reads it; false when the server has no keyboard extension, and key
// events then type as Xlib looks them up, without composing. The caller
// serialises every call of this module.
bool x11_typed_keys_open(Display* display);
// The server's keymap changed (another layout, a key remapped).
void x11_typed_keys_reload();
// A KeyPress or KeyRelease of the watched window.
typed_key_report x11_typed_key(XKeyEvent& event);
