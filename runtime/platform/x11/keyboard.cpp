#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "runtime/platform/gl_window.h"
#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/threads.h"
#include "runtime/platform/window_backend.h"
#include "runtime/platform/x11/key_handover.h"
#include "runtime/platform/x11/key_watch.h"
#include "runtime/platform/x11/reader_keys.h"
#include "runtime/platform/x11/typed_keys.h"
#include "runtime/platform/x11/x_errors.h"

// The runtime's own connection, used from the watch thread (Pause and
// Break, lock toggles, exposes), the window thread (choosing the window to
// watch, asking about exposes) and the display loop thread (waking the
// window); Xlib locks it internally.
// Writer: start-up, before the threads.
static std::atomic<Display*> keyboard_display{nullptr};
// The server reports lock-toggle changes as events on the connection, so
// they need not be asked for on every step. Writer: start-up.
static std::atomic<bool> lock_events{false};
static std::atomic<int> xkb_event_base{0};  // the type of every keyboard-extension event. Writer: start-up
// The game window. Writer: the window thread, once, after creating it.
static std::atomic<unsigned long> watched_window{0};

bool platform_keyboard_open()
{
    // Where the runtime starts without a window (the integration level),
    // this connection is the first.
    x11_error_policy_install();
    if (!keyboard_display.load()) {
        Display* display = XOpenDisplay(nullptr);
        keyboard_display.store(display);
        if (display) {
            // Locked modifiers carry Caps and Num Lock; the indicators carry
            // Scroll Lock.
            const bool state = XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify,
                                                     XkbModifierLockMask, XkbModifierLockMask);
            const bool indicators = XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                                                    XkbIndicatorStateNotifyMask);
            // Another layout, or a key given other symbols, changes what
            // keys type from then on.
            constexpr unsigned keymap_changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
            XkbSelectEvents(display, XkbUseCoreKbd, keymap_changes, keymap_changes);
            XFlush(display);
            int base = 0;
            const bool present = XkbQueryExtension(display, nullptr, &base, nullptr, nullptr, nullptr);
            xkb_event_base.store(base);
            lock_events.store(present && state && indicators);
            x11_typed_keys_open(display);
        }
    }
    return keyboard_display.load() != nullptr;
}

bool platform_lock_states(bool& scroll_lock, bool& caps_lock, bool& num_lock)
{
    Display* display = keyboard_display.load();
    if (!display)
        return false;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success)
        return false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    // Caps and Num Lock from the locked modifiers, which every server keeps;
    // Scroll Lock has only its indicator.
    const unsigned num_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    caps_lock = state.locked_mods & LockMask;
    num_lock = num_mask && (state.locked_mods & num_mask);
    scroll_lock = false;
    Atom scroll_name = XInternAtom(display, "Scroll Lock", True);
    if (scroll_name != None) {
        int index = -1;
        Bool on = False;
        if (XkbGetNamedIndicator(display, scroll_name, &index, &on, nullptr, nullptr))
            scroll_lock = on;
    }
    return true;
}

bool platform_held_keys(bool held[7])
{
    Display* display = keyboard_display.load();
    if (!display)
        return false;
    char keys[32];
    XQueryKeymap(display, keys);
    const KeySym syms[7] = {XK_Shift_R, XK_Shift_L, XK_Control_R, XK_Control_L, XK_Alt_R, XK_Alt_L, XK_Scroll_Lock};
    for (int i = 0; i < 7; ++i) {
        KeyCode code = XKeysymToKeycode(display, syms[i]);
        held[i] = code && (keys[code / 8] & (1 << (code % 8)));
    }
    return true;
}

void platform_key_watch_window(unsigned long window)
{
    Display* display = keyboard_display.load();
    if (!display)
        return;
    XSelectInput(display, static_cast<Window>(window), KeyPressMask | KeyReleaseMask | ExposureMask);
    XFlush(display);
    watched_window.store(window);
}

// The window system damaged the window's picture: a real expose, not the
// wake below, which is sent. Set by whichever thread reads the event from
// this connection (the watch thread, or the window thread in
// platform_window_exposed_take); taken by the window thread. Set at first:
// the window starts without a picture.
static std::atomic<bool> window_exposed{true};

static void note_expose(const XEvent& event)
{
    if (!event.xexpose.send_event)
        window_exposed.store(true);
}

// The watch's handlers. Writer: start-up, before the watch thread starts.
static key_watch_handlers watch;
// One drain at a time: it reads the connection's events and pushes their
// keys in one go, so that the keys reach key intake in the server's order
// (and the keymap's compose state sees them in it).
static std::mutex drain_lock;

// What one event means to the watch.
struct watch_event {
    int32_t key = 0;       // WINDOW_KEY_PAUSE or WINDOW_KEY_BREAK; 0 none
    bool down = false;
    bool locks = false;    // a lock toggle may have changed
    bool handed = false;   // a key went to the window thread
};

// Any other key: what it types, or which window key it is, to the window
// thread. A press that types nothing (a dead key, Compose, a key with no
// character) goes no further; every release goes, since it lets go of
// whatever its press typed.
static bool key_hand_over(XKeyEvent& event)
{
    // A screen reader hears each of these keys first; one it takes for
    // its own commands is not the game's.
    if (x11_reader_key_taken(event))
        return false;
    const typed_key_report report = x11_typed_key(event);
    handed_key key;
    key.key = event.keycode;
    key.code_point = report.code_point;
    key.window_key = report.window_key;
    key.down = event.type == KeyPress;
    if (key.down && key.code_point == 0 && key.window_key == WINDOW_KEY_NONE)
        return false;
    return key_handover_push(key);
}

static watch_event event_meaning(XEvent& event)
{
    watch_event meaning;
    if (event.type == xkb_event_base.load()) {
        const int kind = reinterpret_cast<const XkbAnyEvent&>(event).xkb_type;
        if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify)
            x11_typed_keys_reload();
        else
            meaning.locks = lock_events.load();
    } else if (event.type == Expose) {
        note_expose(event);
    } else if (event.type == KeyPress || event.type == KeyRelease) {
        const KeySym sym = XLookupKeysym(&event.xkey, 0);
        const bool ctrl = (event.xkey.state & ControlMask) || (watch.ctrl_held && watch.ctrl_held());
        if (sym == XK_Break || (sym == XK_Pause && ctrl))
            meaning.key = WINDOW_KEY_BREAK;
        else if (sym == XK_Pause)
            meaning.key = WINDOW_KEY_PAUSE;
        else
            meaning.handed = key_hand_over(event.xkey);
        meaning.down = event.type == KeyPress;
    }
    return meaning;
}

// Reads every event waiting on the connection and reports what it means,
// in the server's order (a keymap change before the keys it changes).
// A round trip on the connection moves the events that came before its
// reply into Xlib's queue, where the watch thread's wait on the socket no
// longer sees them: so every thread that makes one drains afterwards. The
// handlers and a keymap's reloading run with no X lock held, and may make
// round trips of their own, whose events the next turn of the loop takes.
static void events_drain(Display* display)
{
    std::lock_guard<std::mutex> hold(drain_lock);
    for (;;) {
        std::vector<XEvent> events;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            events.push_back(event);
        }
        if (events.empty())
            return;
        bool locks = false, handed = false;
        for (XEvent& event : events) {
            const watch_event m = event_meaning(event);
            if (m.key && watch.key)
                watch.key(m.key, m.down);
            locks |= m.locks;
            handed |= m.handed;
        }
        if (handed) {
            key_handover_wake(display, watched_window.load());
            XFlush(display);
        }
        if (locks && watch.locks_changed)
            watch.locks_changed();
    }
}

// A server without keyboard-state events is asked about the lock toggles
// this often instead.
constexpr int LOCK_ASK_MS = 250;

static void key_watch_main()
{
    Display* display = keyboard_display.load();
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        events_drain(display);
        const int ready = poll(&connection, 1, lock_events.load() ? -1 : LOCK_ASK_MS);
        if (ready == 0 && watch.locks_changed)
            watch.locks_changed();
    }
}

void platform_key_watch_start(const key_watch_handlers& handlers)
{
    // One watch per connection, however often a test starts the runtime.
    static std::atomic<bool> started{false};
    if (!keyboard_display.load() || started.exchange(true))
        return;
    watch = handlers;
    platform_thread_start(key_watch_main);
}

bool platform_window_exposed_take()
{
    Display* display = keyboard_display.load();
    const unsigned long window = watched_window.load();
    if (!display || !window)
        return true;
    // The server sends an expose to every connection that watches for it
    // at once. After this round trip every expose made before the window
    // library read its copy is in this connection's queue too.
    XSync(display, False);
    events_drain(display);
    return window_exposed.exchange(false);
}

void platform_window_wake()
{
    Display* display = keyboard_display.load();
    const unsigned long window = watched_window.load();
    if (!display || !window)
        return;
    // An expose of the whole window, sent to the clients that watch for
    // exposes on it: the window library's connection, which redraws.
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.display = display;
    event.xexpose.window = static_cast<Window>(window);
    event.xexpose.count = 0;
    XSendEvent(display, static_cast<Window>(window), False, ExposureMask, &event);
    XFlush(display);
    // A flush that found the server's side full reads what the server
    // sent meanwhile.
    if (XEventsQueued(display, QueuedAlready) > 0)
        events_drain(display);
}
