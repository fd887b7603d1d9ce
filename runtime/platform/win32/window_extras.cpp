#include <windows.h>

#include <atomic>

#include "runtime/platform/win32/lock_keys.h"
#include "runtime/platform/window_extras.h"

// FreeGLUT's window procedure, which every message not taken here reaches.
// Window thread only, like the handlers.
static WNDPROC glut_procedure = nullptr;
static window_handlers watched;
// The game window, for the display loop thread's wake-up calls. Writer: the
// window thread, once, right after the window is made.
static std::atomic<HWND> game_window{nullptr};
// Ctrl+Break also queues the character 3 (as Ctrl+C would); the Break key
// already said it all, so that one character is dropped.
static bool drop_break_character = false;

void platform_window_system_init()
{
    // Win32 windows are used only by the thread that made them; nothing to
    // prepare for the other threads.
}

static bool pause_or_break(WPARAM key, bool down)
{
    if (key == VK_CANCEL) {
        drop_break_character = down;
        watched.special_key(WINDOW_KEY_BREAK, down);
        return true;
    }
    if (key == VK_PAUSE) {
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        watched.special_key(ctrl ? WINDOW_KEY_BREAK : WINDOW_KEY_PAUSE, down);
        return true;
    }
    return false;
}

static LRESULT CALLBACK runtime_procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    win32_lock_keys_refresh();
    switch (message) {
    case WM_CLOSE:
        // The close control only reports; the shutdown sequence ends the
        // process, and FreeGLUT must not destroy the window meanwhile.
        watched.closed();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (pause_or_break(w, true))
            return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (pause_or_break(w, false))
            return 0;
        break;
    case WM_CHAR:
        if (drop_break_character && w == 3) {
            drop_break_character = false;
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(glut_procedure, window, message, w, l);
}

void platform_window_extras_attach(const window_handlers& handlers)
{
    watched = handlers;
    // The window FreeGLUT just made current.
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (!window)
        return;
    game_window.store(window);
    glut_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(runtime_procedure)));
    win32_lock_keys_refresh();
}

// A frame is ready: invalidating the window (allowed from any thread) makes
// the system send it a paint message, on which FreeGLUT redraws.
void platform_window_wake()
{
    if (HWND window = game_window.load())
        InvalidateRect(window, nullptr, FALSE);
}

// Windows sends the same paint message for a damaged window and for the
// wake above, so a drawing cannot tell them apart: every drawing is whole.
bool platform_window_copy_area(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool platform_window_exposed_take()
{
    return true;
}
