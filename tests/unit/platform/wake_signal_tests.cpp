// A wake signal outlives every thread that waits on it, even when the
// process ends through exit() with the waiter still blocked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/platform/wake_signal.h"
#include "tests/own_process.h"

// A global, as the runtime's own signals are.
static wake_signal waited_on;

// Runs in the child: a thread blocks on the signal for longer than any test
// may take, and the process is ended with exit(), which runs the static
// destructors while it waits.
[[noreturn]] static void exit_under_a_waiter()
{
    std::atomic<bool> started{false};
    std::thread([&started] {
        for (;;) {
            const uint32_t seen = wake_sequence(waited_on);
            started.store(true);
            wake_wait(waited_on, seen, 600000);
        }
    }).detach();
    while (!started.load())
        std::this_thread::yield();
    // Long enough for the thread to be blocked in the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::exit(0);
}

TEST(WakeSignal, ExitWithAThreadBlockedOnOneEndsTheProcessCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_PROCESS_EXIT(exit_under_a_waiter(), 0, "^$");
}
