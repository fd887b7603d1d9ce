// The X11 key hand-over with its wake, against the test's X server: keys
// pushed from several threads, each waking the window thread with the
// hand-over's message on a connection of its own, reach the handlers on
// the thread that reads the window's connection, every one of them, each
// thread's in its order, and the window library never sees the message.
// GoogleTest before Xlib, whose macros (None, Bool) its names would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "runtime/platform/window_backend.h"
#include "runtime/platform/x11/key_handover.h"

namespace {

struct taken_key {
    uint32_t key;
    uint32_t code_point;
    int32_t window_key;
    bool down;
};
// Written and read on the test's thread, which reads the window's
// connection and so runs the handlers.
std::vector<taken_key> taken;

void typed_down(uint32_t key, uint32_t code_point, bool)
{
    taken.push_back({key, code_point, WINDOW_KEY_NONE, true});
}
void typed_up(uint32_t key)
{
    taken.push_back({key, 0, WINDOW_KEY_NONE, false});
}
void special(int32_t window_key, bool down)
{
    taken.push_back({0, 0, window_key, down});
}

void pause_at_claim()
{
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

// Producer p's key i: a typed press, its release, or a special key, in
// turn, each telling who pushed it and when.
handed_key key_of(uint32_t p, uint32_t i)
{
    handed_key key;
    key.key = p * 100000 + i;
    switch (i % 3) {
    case 0: key.code_point = 'a' + p; key.down = true; break;
    case 1: key.down = false; break;
    default: key.window_key = WINDOW_KEY_F1 + static_cast<int32_t>(p); key.down = true; break;
    }
    return key;
}

}  // namespace

TEST(KeyWake, KeysPushedFromSeveralThreadsReachTheWindowThreadsHandlers)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "end-to-end tests need an X server; run scripts/test.sh";
    Display* window_display = XOpenDisplay(nullptr);
    ASSERT_NE(window_display, nullptr);
    const Window window = XCreateSimpleWindow(window_display, DefaultRootWindow(window_display), 0, 0, 16, 16, 0, 0, 0);
    XFlush(window_display);
    window_handlers handlers;
    handlers.typed_key_down = typed_down;
    handlers.typed_key_up = typed_up;
    handlers.special_key = special;
    key_handover_attach(window_display, window, handlers);
    key_handover_set_claim_pause(pause_at_claim);

    constexpr uint32_t PRODUCERS = 3, KEYS_EACH = 300;
    std::vector<std::thread> producers;
    for (uint32_t p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([p, window] {
            // A connection of this thread's own: the test process has not
            // made Xlib safe for threads that share one.
            Display* reader = XOpenDisplay(nullptr);
            if (!reader)
                return;
            for (uint32_t i = 0; i < KEYS_EACH; ++i) {
                while (!key_handover_push(key_of(p, i)))
                    std::this_thread::yield();  // every slot waits for the window thread
                key_handover_wake(reader, window);
                XFlush(reader);
            }
            XSync(reader, False);
            XCloseDisplay(reader);
        });
    }

    // The window thread's loop: it blocks on its connection and reads it,
    // as the window library's event loop does.
    pollfd connection{ConnectionNumber(window_display), POLLIN, 0};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int queued = 0;  // events the filter left for the window library
    while (taken.size() < PRODUCERS * KEYS_EACH && std::chrono::steady_clock::now() < give_up) {
        poll(&connection, 1, 100);
        while (XPending(window_display) > 0) {
            XEvent event;
            XNextEvent(window_display, &event);
            if (event.type == ClientMessage)
                ++queued;
        }
    }
    for (std::thread& producer : producers)
        producer.join();
    key_handover_set_claim_pause(nullptr);

    ASSERT_EQ(taken.size(), PRODUCERS * KEYS_EACH);
    EXPECT_EQ(queued, 0) << "the wake's message is taken out before the window library sees it";
    std::vector<uint32_t> next(PRODUCERS, 0);
    for (const taken_key& t : taken) {
        // Who pushed it: the key number, the character or the special key.
        uint32_t p = 0;
        if (t.window_key != WINDOW_KEY_NONE)
            p = static_cast<uint32_t>(t.window_key - WINDOW_KEY_F1);
        else
            p = t.key / 100000;
        ASSERT_LT(p, PRODUCERS);
        const handed_key expected = key_of(p, next[p]++);
        EXPECT_EQ(t.down, expected.down);
        EXPECT_EQ(t.window_key, expected.window_key);
        if (expected.window_key == WINDOW_KEY_NONE) {
            EXPECT_EQ(t.key, expected.key) << "producer " << p << "'s keys in its order";
            EXPECT_EQ(t.code_point, expected.code_point);
        }
    }
    XDestroyWindow(window_display, window);
    XCloseDisplay(window_display);
}
