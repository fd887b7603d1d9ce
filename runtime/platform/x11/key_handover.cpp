#include "runtime/platform/x11/key_handover.h"

#include <atomic>

// Xlib's interface for those who convert events themselves; it defines
// macros (min, max) that no header after it may meet.
#include <X11/Xlibint.h>

namespace {

// One slot of the ring. `turn` says whose it is: at push count p it waits
// for the push that claims p while turn == p, and holds that push's key for
// the window thread once turn == p + 1; the window thread gives it to push
// p + KEY_HANDOVER_SLOTS by setting turn to that.
struct handover_slot {
    // Writers: the push that claimed the slot (p -> p + 1, releasing the
    // key) and the window thread (p + 1 -> p + KEY_HANDOVER_SLOTS, once it
    // has read the key).
    std::atomic<uint32_t> turn{0};
    // Written by the push that claimed the slot before it releases `turn`;
    // read by the window thread after it acquires it.
    handed_key key;
};

struct key_handover_record {
    handover_slot slots[KEY_HANDOVER_SLOTS];
    // Pushes claimed so far. Writers: the pushing threads, each by
    // compare-and-swap from the count it saw, so each count has one owner.
    std::atomic<uint32_t> claimed{0};
    // Keys taken so far. Writer: the window thread.
    std::atomic<uint32_t> taken{0};
    // For tests; see key_handover_set_claim_pause. Writer: the test, while
    // no key moves.
    std::atomic<void (*)()> claim_pause{nullptr};

    // The window side, written once by the window thread before its event
    // loop runs and read on it (the conversion runs on the thread that
    // reads the window library's connection).
    window_handlers handlers;
    Window window = 0;
    Bool (*client_message_convert)(Display*, XEvent*, xEvent*) = nullptr;  // the conversion replaced

    key_handover_record()
    {
        for (uint32_t i = 0; i < KEY_HANDOVER_SLOTS; ++i)
            slots[i].turn.store(i, std::memory_order_relaxed);
    }
};

key_handover_record handover;

// The runtime's own message type; the same atom on every connection to the
// server. Writer: the window thread, as it attaches, before the window is
// watched (so before any key can be pushed for it).
std::atomic<Atom> keys_waiting_type{None};
const char KEYS_WAITING[] = "_DQ7_KEYS_WAITING";

void claim_pause()
{
    if (void (*pause)() = handover.claim_pause.load(std::memory_order_relaxed))
        pause();
}

}  // namespace

bool key_handover_push(const handed_key& key)
{
    uint32_t at = handover.claimed.load(std::memory_order_relaxed);
    for (;;) {
        handover_slot& slot = handover.slots[at % KEY_HANDOVER_SLOTS];
        const uint32_t turn = slot.turn.load(std::memory_order_acquire);
        const auto ahead = static_cast<int32_t>(turn - at);
        if (ahead < 0)
            return false;  // the slot still holds the key of push at - KEY_HANDOVER_SLOTS
        if (ahead > 0) {
            // Another push claimed `at` since it was read.
            at = handover.claimed.load(std::memory_order_relaxed);
            continue;
        }
        claim_pause();
        // The loser of the claim learns the newer count here and tries that.
        if (handover.claimed.compare_exchange_weak(at, at + 1, std::memory_order_relaxed)) {
            claim_pause();
            slot.key = key;
            slot.turn.store(at + 1, std::memory_order_release);
            return true;
        }
    }
}

bool key_handover_pop(handed_key& key)
{
    const uint32_t at = handover.taken.load(std::memory_order_relaxed);
    handover_slot& slot = handover.slots[at % KEY_HANDOVER_SLOTS];
    if (slot.turn.load(std::memory_order_acquire) != at + 1)
        return false;
    key = slot.key;
    slot.turn.store(at + KEY_HANDOVER_SLOTS, std::memory_order_release);
    handover.taken.store(at + 1, std::memory_order_relaxed);
    return true;
}

void key_handover_set_claim_pause(void (*pause)())
{
    handover.claim_pause.store(pause);
}

void key_handover_wake(Display* display, unsigned long window)
{
    const Atom type = keys_waiting_type.load();
    if (!display || !window || type == None)
        return;
    // Interned by the window thread before the window was watched, so the
    // name's atom is known here without a round trip.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // No event mask: the message goes to the client that made the window.
    XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
}

// Every waiting key, in the order pushed, into key intake.
static void keys_take()
{
    const window_handlers& to = handover.handlers;
    handed_key key;
    while (key_handover_pop(key)) {
        if (key.window_key != WINDOW_KEY_NONE)
            to.special_key(key.window_key, key.down);
        else if (!key.down)
            to.typed_key_up(key.key);
        else if (key.code_point != 0)
            to.typed_key_down(key.key, key.code_point, false);
    }
}

// Runs inside Xlib with the connection locked: it makes no X request.
static Bool keys_waiting_filter(Display* display, XEvent* event, xEvent* wire)
{
    if (!handover.client_message_convert(display, event, wire))
        return False;
    const XClientMessageEvent& message = event->xclient;
    if (message.window != handover.window || message.format != 32 || message.message_type != keys_waiting_type.load())
        return True;
    keys_take();
    return False;  // not queued: the window library has nothing to do with it
}

void key_handover_attach(Display* display, unsigned long window, const window_handlers& handlers)
{
    if (!display || !window)
        return;
    handover.handlers = handlers;
    handover.window = static_cast<Window>(window);
    keys_waiting_type.store(XInternAtom(display, KEYS_WAITING, False));
    // Only this thread reads the window library's connection, so no event
    // is converted while the conversion changes hands.
    auto* replaced = XESetWireToEvent(display, ClientMessage, keys_waiting_filter);
    handover.client_message_convert = replaced ? replaced : _XWireToEvent;
}
