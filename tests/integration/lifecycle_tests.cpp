// Start-up, the close request, suspension and the shutdown sequence with the
// real program, timer and display loop threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <string>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/statements/statement.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"
#include "tests/integration/headless.h"

using ::testing::ElementsAre;

static std::atomic<int> statements_run{0};

static void counting_body()
{
    std::error_code failed;
    const std::string cwd = std::filesystem::current_path(failed).generic_string();
    scenario_log("cwd " + (failed ? std::string("?") : cwd));
    for (;;) {
        statements_run.fetch_add(1);
        idle_statement(1);
    }
}

static std::string test_binary_directory()
{
    char path[4096];
    if (!platform_executable_path(path, sizeof path))
        return "?";
    std::string text = path;
    return text.substr(0, text.rfind('/'));
}

TEST(Lifecycle, CloseRequestStopsBothThreadsAndExitsWithStatusZero)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(counting_body);
            while (statements_run.load() < 5)
                platform_sleep_ms(1);
            scenario_log("close");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    // Started from "/", the program ran in the executable's directory. The
    // shutdown sequence ends the process only once both threads have set
    // their stop bits, and it wakes the moment they do, so status 0 is the
    // sign that both stopped (a watcher here could not log it in time).
    EXPECT_THAT(scenario_log_lines(), ElementsAre("cwd " + test_binary_directory(), "close"));
}

TEST(Lifecycle, PauseHoldsTheProgramAtAStatementBoundaryAndCloseStillEndsIt)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(counting_body);
            while (statements_run.load() < 5)
                platform_sleep_ms(1);
            suspend_flag.store(1);
            event_pending.store(1);
            // Let the program reach its next statement boundary, however
            // busy the machine is: wait until the count stands still.
            int held = statements_run.load();
            for (int quiet = 0, waited = 0; quiet < 50 && waited < 5000; ++waited) {
                platform_sleep_ms(1);
                int now = statements_run.load();
                quiet = now == held ? quiet + 1 : 0;
                held = now;
            }
            platform_sleep_ms(200);
            scenario_log("advanced while suspended: " + std::to_string(statements_run.load() - held));
            suspend_flag.store(0);
            int resumed = statements_run.load();
            platform_sleep_ms(100);
            scenario_log(std::string("resumed: ") + (statements_run.load() > resumed ? "yes" : "no"));
            suspend_flag.store(1);
            event_pending.store(1);
            platform_sleep_ms(50);
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    auto lines = scenario_log_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "advanced while suspended: 0");
    EXPECT_EQ(lines[2], "resumed: yes");
}

static void finishing_body()
{
    scenario_log("last statement");
    statement_end(1);
}

TEST(Lifecycle, BodyThatRunsOutOfStatementsWaitsForTheClose)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(finishing_body);
            while (thread_exit_bits.load() != 1)
                platform_sleep_ms(1);
            scenario_log("program thread waiting, timer thread running");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(),
                ElementsAre("last statement", "program thread waiting, timer thread running"));
}
