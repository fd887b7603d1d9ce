// What the window library does not do the runtime's way, per platform,
// beside the FreeGLUT backend: Pause and Break reaching key intake as
// window keys, and (where FreeGLUT would destroy the window) the close
// control only reporting.
#pragma once

#include <cstdarg>

#include "runtime/platform/window_backend.h"

// Right after the window is created, on the window thread, before its
// event loop runs. The extras report typed characters themselves (to
// typed_key_down and typed_key_up), from the window system's own key
// events: the window library's keyboard callbacks give a character as the
// first byte of its host encoding, without the layout's dead keys or
// Compose. True when they report the special keys too, in the same order
// as the characters, so that the window library must not. The extras may
// put a handler of their own in front of one of `handlers` (calling the
// one it replaces).
bool platform_window_extras_attach(window_handlers& handlers);

// The window library cannot go on (its message, printf-style): tells the
// player, with what to do where the window system says, and ends the
// process with status 1.
[[noreturn]] void platform_window_library_failed(const char* format, va_list args);
