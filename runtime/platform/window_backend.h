// The window the runtime draws into and takes keys from, behind a handful
// of functions that every backend implements: FreeGLUT's window on the
// desktops (X11, Windows), the page's canvas on the web. How a frame
// reaches the window is the presenter's, behind a header of its own: a GL
// surface (gl_window.h) or the page's canvas (page_canvas.h).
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

// The window's client size when it opens: the 80 x 25 screen's frame of
// 8 x 16 cells. The page's canvas starts at this size too.
constexpr int32_t WINDOW_WIDTH = 640;
constexpr int32_t WINDOW_HEIGHT = 400;

// How the window shows its frames, the modes the full-screen key cycles
// through: windowed at the frame's size, stretched over the screen, or
// scaled with the frame's aspect kept.
enum window_mode : int32_t {
    WINDOW_MODE_NO_REQUEST = -1,  // a request's value when none is pending
    WINDOW_MODE_WINDOWED = 0,
    WINDOW_MODE_STRETCHED = 1,
    WINDOW_MODE_ASPECT_KEPT = 2,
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

// Creates the WINDOW_WIDTH x WINDOW_HEIGHT double-buffered window with the title and runs its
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
// Makes the window thread run the draw handler soon; safe from any thread.
// Does nothing before the window exists.
void platform_window_wake();
