// SLEEP: what ends the wait. The SLEEP runs on a thread of the test's own,
// standing for the program thread; the test is the window (keys) and the
// display loop (the stop), and learns that the SLEEP blocks as the display
// loop does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/platform/process.h"
#include "runtime/statements/sleep_statement.h"
#include "tests/own_process.h"
#include "tests/thread_of_its_own.h"
#include "tests/unit/strings/string_fixture.h"

// Long enough that no test ends by it: the waits below end by their causes.
constexpr int64_t NEVER_MS = 60000;

// One SLEEP on a thread of its own. Shared with that thread, which may
// outlive the test that started it by its last notification.
struct sleeper {
    // Set by the sleeper's thread once sleep_seconds has returned.
    std::atomic<int> returned{0};
};

// Starts SLEEP on a thread of its own and returns once it blocks (its
// start, and its clearing of earlier keys, done) or once it returns. The
// sleeper tells the display loop that it blocks, by program_waiting and a
// bump of display_wake when a page change is pending, which the test keeps
// pending.
static std::shared_ptr<sleeper> sleep_started(int32_t seconds, bool given)
{
    auto run = std::make_shared<sleeper>();
    page_changed.store(1);
    std::thread([run, seconds, given] {
        sleep_seconds(seconds, given);
        run->returned.store(1);
        // The test blocks on one or the other.
        wake_notify(program_wake);
        wake_notify(display_wake);
    }).detach();
    for (;;) {
        const uint32_t seen = wake_sequence(display_wake);
        if (program_waiting.load() || run->returned.load())
            return run;
        if (!wake_wait(display_wake, seen, NEVER_MS)) {
            ADD_FAILURE() << "SLEEP neither blocked nor returned";
            return run;
        }
    }
}

// Blocks until the sleeper has returned.
static void sleep_returned(const sleeper& run)
{
    for (;;) {
        const uint32_t seen = wake_sequence(program_wake);
        if (run.returned.load())
            return;
        ASSERT_TRUE(wake_wait(program_wake, seen, NEVER_MS)) << "SLEEP never returned";
    }
}

class SleepStatement : public StringRuntime {
protected:
    void SetUp() override
    {
        StringRuntime::SetUp();
        key_state_startup_sync();
        stop_flag.store(0);
        suspend_flag.store(0);
        event_pending.store(0);
        thread_exit_bits.store(0);
        sleep_wake.store(0);
    }
    void TearDown() override
    {
        page_changed.store(0);
        sleep_wake.store(0);
        event_pending.store(0);
        StringRuntime::TearDown();
    }
};

TEST_F(SleepStatement, AKeyPressedDuringTheWaitEndsIt)
{
    SKIP_WITHOUT_THREADS();
    struct key_case {
        const char* what;
        int32_t seconds;
        bool given;
    };
    const key_case cases[] = {
        {"SLEEP with no argument", 0, false},
        {"SLEEP 0", 0, true},
        {"SLEEP 600, long before its deadline", 600, true},
    };
    for (const auto& c : cases) {
        sleep_wake.store(0);
        const auto run = sleep_started(c.seconds, c.given);
        ASSERT_EQ(run->returned.load(), 0) << c.what << ": returned before any key";
        key_down('a');
        key_up('a');
        sleep_returned(*run);
        EXPECT_EQ(sleep_wake.load(), 1) << c.what;
        // The key stays in the key buffer for INKEY$ to take.
        EXPECT_EQ(text_of(inkey()), "a") << c.what;
        EXPECT_EQ(stop_flag.load(), 0) << c.what;
    }
}

TEST_F(SleepStatement, AKeyPressedBeforeItDoesNotEndIt)
{
    SKIP_WITHOUT_THREADS();
    key_down('b');
    key_up('b');
    ASSERT_EQ(sleep_wake.load(), 1);
    // It blocks only after it has cleared the earlier key's mark and looked
    // for a key since: the earlier key did not end it.
    const auto run = sleep_started(0, false);
    ASSERT_EQ(run->returned.load(), 0);
    EXPECT_EQ(sleep_wake.load(), 0);
    key_down('c');
    key_up('c');
    sleep_returned(*run);
    EXPECT_EQ(text_of(inkey()), "b");
    EXPECT_EQ(text_of(inkey()), "c");
}

TEST_F(SleepStatement, WithNoKeyItEndsAtItsDeadlineAndNotBefore)
{
    SKIP_WITHOUT_THREADS();
    const int64_t start = clock_ms();
    sleep_seconds(1, true);
    EXPECT_GE(clock_ms() - start, 1000) << "returned before its deadline";
    EXPECT_EQ(sleep_wake.load(), 0) << "no key ended it";
    EXPECT_EQ(stop_flag.load(), 0);
}

// Runs in a process of its own: the program thread stays in its end wait
// until the process ends, and the thread standing for it would otherwise
// stay behind in the test program. Says on stderr where the stop took it.
[[noreturn]] static void stop_during_sleep()
{
    const auto run = sleep_started(0, false);
    // The stop as the shutdown sequence gives it.
    uint32_t seen = wake_sequence(display_wake);
    stop_flag.store(1);
    event_pending.store(1);
    wake_notify(program_wake);
    // The end wait reports the program thread's end to the display loop.
    while ((thread_exit_bits.load() & 1) == 0 && wake_wait(display_wake, seen, NEVER_MS))
        seen = wake_sequence(display_wake);
    std::fprintf(stderr, "%s", run->returned.load()       ? "back in the program body"
                               : thread_exit_bits.load() & 1 ? "in the end wait"
                                                             : "nowhere");
    platform_process_exit(0);
}

TEST_F(SleepStatement, TheProgramsStopTakesItToTheEndWaitNotBackToTheBody)
{
    SKIP_WITHOUT_THREADS();
    EXPECT_PROCESS_EXIT(stop_during_sleep(), 0, "^in the end wait$");
}

TEST_F(SleepStatement, APendingErrorSkipsIt)
{
    new_error = 53;
    sleep_seconds(0, false);  // would wait for a key
    EXPECT_EQ(new_error, 53u);
    EXPECT_EQ(sleep_wake.load(), 0);
}
