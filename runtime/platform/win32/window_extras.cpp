#include <windows.h>

#include <atomic>
#include <cstdio>

#include "runtime/platform/win32/lock_keys.h"
#include "runtime/platform/win32/reader_messages.h"
#include "runtime/platform/gl_window.h"
#include "runtime/platform/process.h"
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
// The first half of a character beyond the 16-bit range, waiting for its
// second (window thread only).
static wchar_t high_surrogate = 0;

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

// The physical key of a keyboard message: its scan code with the extended
// bit, the same in the key's press, its characters and its release.
static uint32_t physical_key(LPARAM l)
{
    return static_cast<uint32_t>((l >> 16) & 0x1FF);
}

static bool down(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// One UTF-16 unit of a typed character (WM_CHAR, or WM_SYSCHAR for Alt+key),
// after the layout, its dead keys and AltGr as Windows composes them.
static void character_typed(UINT message, WPARAM w, LPARAM l)
{
    const wchar_t unit = static_cast<wchar_t>(w);
    if (drop_break_character && unit == 3) {
        drop_break_character = false;
        return;
    }
    uint32_t code_point = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_surrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!high_surrogate)
            return;
        code_point = 0x10000 + ((static_cast<uint32_t>(high_surrogate) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_surrogate = 0;
    // Windows reports AltGr as left Ctrl with right Alt: a printable
    // character with both held is the layout's third level, not Ctrl+Alt.
    // Alt+key (WM_SYSCHAR) and Ctrl+letter (a control character) stay so.
    const bool level_shift = message == WM_CHAR && code_point >= 32 && down(VK_CONTROL) && down(VK_MENU);
    watched.typed_key_down(physical_key(l), code_point, level_shift);
}

// The characters a key press made. The system's translation posts them
// just before the press is handed here, as UTF-16 units; FreeGLUT's message
// loop would take them out of the queue in the ANSI code page, which has
// no place for most of the world's letters, so they are taken out here
// first, in Unicode. A dead key's own message gives nothing: the system
// composes it with the next key.
static void characters_take(HWND window)
{
    MSG next;
    while (PeekMessageW(&next, window, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
           PeekMessageW(&next, window, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
        if (next.message == WM_CHAR || next.message == WM_SYSCHAR)
            character_typed(next.message, next.wParam, next.lParam);
    }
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
    case WM_SYSKEYDOWN: {
        if (pause_or_break(w, true)) {
            characters_take(window);
            return 0;
        }
        // FreeGLUT reports the special keys (Shift, Ctrl and Alt among them)
        // before the key's characters go on.
        const LRESULT result = CallWindowProcW(glut_procedure, window, message, w, l);
        // Delete makes no character message; the keyboard has always given
        // it as the character 127.
        if (w == VK_DELETE)
            watched.typed_key_down(physical_key(l), 127, false);
        characters_take(window);
        return result;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (pause_or_break(w, false))
            return 0;
        watched.typed_key_up(physical_key(l));
        break;
    // Characters that did not come from a key press taken above (a message
    // sent to the window): the same way in, never on to FreeGLUT.
    case WM_CHAR:
    case WM_SYSCHAR:
        character_typed(message, w, l);
        return 0;
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return 0;
    // A screen reader asks for the screen; any other object is the
    // system's, as FreeGLUT's procedure leaves it.
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (win32_reader_answer(window, w, l, answer))
            return answer;
        break;
    }
    default:
        break;
    }
    return CallWindowProcW(glut_procedure, window, message, w, l);
}

bool platform_window_extras_attach(window_handlers& handlers)
{
    watched = handlers;
    // The window FreeGLUT just made current.
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (!window)
        return false;
    game_window.store(window);
    // A Unicode subclass: the messages reach it in UTF-16, whatever the
    // window class and FreeGLUT's loop were made for.
    glut_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(runtime_procedure)));
    win32_lock_keys_refresh();
    // FreeGLUT's special-key callbacks still report the special keys.
    return false;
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

void platform_window_library_failed(const char* format, va_list args)
{
    std::fputs("dq7: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    platform_process_exit(1);
}
