// The keyboard as the page sees it. The browser reports the lock toggles
// with every key event (getModifierState), not on request, and it reports
// Pause like any other key: so the page's thread keeps the toggles here
// and reports a change, and Pause comes in as a key event, as on Windows
// where the window procedure does both.
#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/window_backend.h"

#include <emscripten/emscripten.h>

#include <atomic>

// Toggles as the last key event reported them; off until one came.
// Writer: the main thread (key events).
static std::atomic<bool> scroll_on{false};
static std::atomic<bool> caps_on{false};
static std::atomic<bool> num_on{false};

// The watch's handlers. Writer: start-up, before the window opens.
static key_watch_handlers watch;
// Whether the Pause key that went down went as Break, so that its release
// matches. Main thread only.
static bool pause_went_as_break = false;

bool platform_keyboard_open()
{
    return true;
}

bool platform_lock_states(bool& scroll_lock, bool& caps_lock, bool& num_lock)
{
    scroll_lock = scroll_on.load();
    caps_lock = caps_on.load();
    num_lock = num_on.load();
    return true;
}

// A page cannot ask which keys are down; none are until their events come.
bool platform_held_keys(bool held[7])
{
    for (int i = 0; i < 7; ++i)
        held[i] = false;
    return true;
}

void platform_key_watch_start(const key_watch_handlers& handlers)
{
    watch = handlers;
}

extern "C" {

// Before every key event the game takes: the toggles the event reports.
EMSCRIPTEN_KEEPALIVE void web_lock_states(int scroll, int caps, int num)
{
    const bool changed = (scroll != 0) != scroll_on.load() || (caps != 0) != caps_on.load() ||
                         (num != 0) != num_on.load();
    scroll_on.store(scroll != 0);
    caps_on.store(caps != 0);
    num_on.store(num != 0);
    if (changed && watch.locks_changed)
        watch.locks_changed();
}

// The Pause key: with Ctrl held (as key intake holds it) it is Break.
EMSCRIPTEN_KEEPALIVE void web_key_pause(int down)
{
    if (!watch.key)
        return;
    if (down)
        pause_went_as_break = watch.ctrl_held && watch.ctrl_held();
    watch.key(pause_went_as_break ? WINDOW_KEY_BREAK : WINDOW_KEY_PAUSE, down != 0);
}

}
