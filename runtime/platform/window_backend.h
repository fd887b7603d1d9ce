// The window the runtime draws into and takes keys from, behind a handful
// of functions. One backend per platform; here FreeGLUT on X11.
#pragma once

#include <cstdint>

// Special keys as the window reports them, whatever its library calls them.
enum window_key : int32_t {
    WINDOW_KEY_NONE = 0,
    WINDOW_KEY_F1,  // F1 .. F10 follow in order
    WINDOW_KEY_F10 = WINDOW_KEY_F1 + 9,
    WINDOW_KEY_F11,
    WINDOW_KEY_F12,
    WINDOW_KEY_LEFT,
    WINDOW_KEY_UP,
    WINDOW_KEY_RIGHT,
    WINDOW_KEY_DOWN,
    WINDOW_KEY_PAGE_UP,
    WINDOW_KEY_PAGE_DOWN,
    WINDOW_KEY_HOME,
    WINDOW_KEY_END,
    WINDOW_KEY_INSERT,
    WINDOW_KEY_LEFT_SHIFT,
    WINDOW_KEY_RIGHT_SHIFT,
    WINDOW_KEY_LEFT_CTRL,
    WINDOW_KEY_RIGHT_CTRL,
    WINDOW_KEY_LEFT_ALT,
    WINDOW_KEY_RIGHT_ALT,
    // Reported by the runtime's own X connection, not the window library.
    WINDOW_KEY_PAUSE,
    WINDOW_KEY_BREAK,  // Break, or Pause with Ctrl held
};

// What the window's events call, all on the window thread. One entry per
// kind of event; the backend knows nothing of what they do.
struct window_handlers {
    void (*created)() = nullptr;                           // the window and its GL context exist
    // The first frame is on the screen (or the window waited long enough
    // for one): set-up that the first picture does not need runs here.
    void (*shown)() = nullptr;
    void (*draw)() = nullptr;                              // the window asks for its picture
    void (*reshaped)(int32_t width, int32_t height) = nullptr;
    void (*closed)() = nullptr;                            // the close control was used
    // A character the player's layout typed (Unicode), from the physical key
    // `key` (the backend's own number for it; 0 for text with no key), and
    // that key's release; `level_shift` when AltGr's level typed it.
    void (*typed_key_down)(uint32_t key, uint32_t code_point, bool level_shift) = nullptr;
    void (*typed_key_up)(uint32_t key) = nullptr;
    void (*special_key)(int32_t key, bool down) = nullptr; // a window_key
};

// Makes the window system safe for the several threads that use it; must
// run before any other window-system call in the process.
void platform_window_system_init();

// Creates the 640 x 400 double-buffered window with the title and runs its
// event loop on the calling thread for the rest of the process. Ends the
// process with status 1 when no display mode is possible. Never returns.
[[noreturn]] void platform_window_run(int argc, char** argv, const char* title, const window_handlers& handlers);

// Calls `tick` once after `ms` milliseconds on the window thread.
void platform_window_after(unsigned ms, void (*tick)(int), int value);
// Whether the window still exists (it is gone after the close control).
bool platform_window_exists();
void platform_window_request_redisplay();
void platform_window_reshape(int32_t width, int32_t height);
void platform_window_full_screen();
void platform_window_swap();
// Makes the window thread run the draw handler soon; safe from any thread.
// Does nothing before the window exists.
void platform_window_wake();

// Partial drawing, for a frame that differs from the shown one in a few rows.
// Copies the back buffer's area (x, y, width, height), y counted up from the
// window's bottom edge as GL does, to the window and leaves the rest of the
// window as it is. False where the window system cannot; the caller then
// draws whole and swaps. Window thread.
bool platform_window_copy_area(int32_t x, int32_t y, int32_t width, int32_t height);
// True when the window system damaged (exposed) the window's picture since
// the last call, or when that cannot be known: the next drawing must then be
// whole. Window thread.
bool platform_window_exposed_take();
