#include <windows.h>

#include <atomic>

#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/win32/lock_keys.h"

// GetKeyState answers for the calling thread's input, which follows the
// keyboard messages that thread takes: only the window thread's is current.
// That thread keeps the toggles here; until the window exists the start-up
// thread asks for itself. Writer: the window thread.
static std::atomic<bool> window_keeps_toggles{false};
static std::atomic<bool> scroll_on{false};
static std::atomic<bool> caps_on{false};
static std::atomic<bool> num_on{false};

bool platform_keyboard_open()
{
    return true;
}

static bool toggled(int key)
{
    return (GetKeyState(key) & 1) != 0;
}

// The watch's handlers. Writer: start-up, before the window exists.
static key_watch_handlers watch;

// Pause and Break reach key intake from the window procedure itself (see
// window_extras.cpp); the lock toggles are looked at there, on every
// message the window takes, and reported when they changed.
void platform_key_watch_start(const key_watch_handlers& handlers)
{
    watch = handlers;
}

void win32_lock_keys_refresh()
{
    const bool scroll = toggled(VK_SCROLL), caps = toggled(VK_CAPITAL), num = toggled(VK_NUMLOCK);
    const bool changed = !window_keeps_toggles.load() || scroll != scroll_on.load() || caps != caps_on.load() ||
                         num != num_on.load();
    scroll_on.store(scroll);
    caps_on.store(caps);
    num_on.store(num);
    window_keeps_toggles.store(true);
    if (changed && watch.locks_changed)
        watch.locks_changed();
}

bool platform_lock_states(bool& scroll_lock, bool& caps_lock, bool& num_lock)
{
    if (!window_keeps_toggles.load()) {
        scroll_lock = toggled(VK_SCROLL);
        caps_lock = toggled(VK_CAPITAL);
        num_lock = toggled(VK_NUMLOCK);
        return true;
    }
    scroll_lock = scroll_on.load();
    caps_lock = caps_on.load();
    num_lock = num_on.load();
    return true;
}

bool platform_held_keys(bool held[7])
{
    // Physically held right now, whichever thread asks.
    const int keys[7] = {VK_RSHIFT, VK_LSHIFT, VK_RCONTROL, VK_LCONTROL, VK_RMENU, VK_LMENU, VK_SCROLL};
    for (int i = 0; i < 7; ++i)
        held[i] = (GetAsyncKeyState(keys[i]) & 0x8000) != 0;
    return true;
}
