// Run-time errors raised in statements of a program body, reported by the
// event check through the dialog, with the real threads running.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <utility>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/statements/statement.h"
#include "runtime/errors/message_box.h"
#include "runtime/numbers/integer_division.h"
#include "runtime/platform/threads.h"
#include "tests/integration/headless.h"

using ::testing::ElementsAre;

// A statement of two operations that both fail: only the first error counts.
static void failing_statement(uint32_t line)
{
    // Raising only leaves the error pending; the dialog comes from statement_end, which supplies
    // the line number. Error 52 then finds 53 pending and must not replace it.
    error_raise(53);
    if (new_error == 0)
        scenario_log("second operation ran");
    error_raise(52);
    statement_end(line);
}

static void yes_then_close_body()
{
    failing_statement(215);
    scenario_log("line 216");
    statement_end(216);
    // The request takes effect in a later event check, so the body idles through statements until
    // the process ends.
    window_close_requested();
    for (;;)
        idle_statement(217);
}

TEST(ErrorFlow, YesContinuesWithTheNextStatementAfterOneDialog)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            responder_script({ANSWER_YES});
            headless_start(yes_then_close_body);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(),
                ElementsAre("box Unhandled Error #53|Line:215/File not found/Continue?|4100 -> Yes", "line 216"));
}

static void no_body()
{
    scenario_log("line 19");
    statement_end(19);
    // Error 0 does not pass as "no error": it is reported as number 5, Illegal function call.
    error_raise(0);
    statement_end(20);
    scenario_log("line 21 must not run");
    statement_end(21);
}

TEST(ErrorFlow, NoEndsTheProcessWithStatusZeroThroughTheShutdown)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            responder_script({ANSWER_NO});
            headless_start(no_body);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(),
                ElementsAre("line 19", "box Unhandled Error #5|Line:20/Illegal function call/Continue?|4100 -> No"));
}

static bool compare_that_fails()
{
    error_raise(13);
    return false;
}

static void if_body()
{
    label_step(40);
    // The comparison returns false with error 13 pending, and condition turns that into true. The
    // value is kept before statement_end shows the dialog, so the branch is already settled when
    // the answer comes.
    bool take_then = condition(compare_that_fails());
    statement_end(41);
    if (take_then) {
        scenario_log("THEN branch");
        statement_end(42);
    } else {
        scenario_log("ELSE branch");
        statement_end(43);
    }
    // The control case: once the error has been answered a false comparison stays false, whereas a
    // leftover error 13 would show here as a taken branch.
    bool plain = condition(1 == 2);
    statement_end(44);
    scenario_log(plain ? "false comparison taken" : "false comparison skipped");
    window_close_requested();
    for (;;)
        idle_statement(45);
}

TEST(ErrorFlow, IfWhoseConditionRaisedAnErrorTakesItsThenBranch)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            responder_script({ANSWER_YES});
            headless_start(if_body);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(),
                ElementsAre("box Unhandled Error #13|Line:41/Type mismatch/Continue?|4100 -> Yes", "THEN branch",
                            "false comparison skipped"));
}

static void critical_at_dispatch_body()
{
    error_raise(307);
    statement_end(30);
    scenario_log("line 31 must not run");
    statement_end(31);
}

TEST(ErrorFlow, MemoryBlockErrorsEndTheProcessAtOnceAfterAnOkBox)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(critical_at_dispatch_body);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("box Critical Error #307|Line:30/Memory already freed|0 -> OK"));
}

// Volatile, so the division uses the values found at run time. The test sets them before the child
// starts, since a body takes no arguments.
static volatile int32_t checked_dividend = 100;
static volatile int32_t checked_divisor = 0;

static void checked_division_body()
{
    scenario_log("dividing");
    const int32_t quotient = integer_divide(checked_dividend, checked_divisor);
    scenario_log("quotient " + std::to_string(quotient));
    statement_end(50);
}

// INT32_MIN divided by -1 would be 2147483648, one above the largest int32_t. The box carries no
// error number or line, unlike those shown by statement_end.
TEST(ErrorFlow, IntegerDivisionByZeroIsCriticalErrorElevenBeforeAnyFault)
{
    // The quotient that does not fit faults like a zero divisor.
    const std::pair<int32_t, int32_t> divisions[] = {{100, 0}, {INT32_MIN, -1}};
    for (const auto& [dividend, by] : divisions) {
        scenario_log_reset();
        checked_dividend = dividend;
        checked_divisor = by;
        EXPECT_PROCESS_EXIT(
            {
                headless_start(checked_division_body);
                headless_wait_for_exit();
            },
            0, "");
        EXPECT_THAT(scenario_log_lines(), ElementsAre("dividing", "box Critical Error|Division by zero|4096 -> OK"))
            << dividend << " \\ " << by;
    }
}

// Volatile, so the compiler cannot work with the known zero and the division is left to fault at
// run time.
static volatile int divisor = 0;

// A division the runtime's helper did not check: the fault signal only ends
// the process, with the message on standard error and no dialog, since a
// signal handler may not start one.
static void unchecked_division_body()
{
    scenario_log("dividing");
    volatile int quotient = 100 / divisor;
    scenario_log("quotient " + std::to_string(quotient));
    statement_end(50);
}

// The message is expected on standard error instead of in a box; a log holding only "dividing"
// shows that neither a dialog nor the quotient line followed.
TEST(ErrorFlow, AnUncheckedIntegerDivisionFaultEndsTheProcessWithoutADialog)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "in WebAssembly an integer division by zero is a trap that ends the thread's script, not a "
                    "signal that a handler can take; the runtime's own divisions are checked before they run";
#endif
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(unchecked_division_body);
            headless_wait_for_exit();
        },
        0, "Critical Error: Division by zero");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("dividing"));
}

static void float_division_body()
{
    volatile float zero = 0.0f;
    // IEEE division of a non-zero number by zero yields infinity and by default sends no signal,
    // so no error becomes pending.
    volatile float result = 1.0f / zero;
    scenario_log(result > 3.0e38f ? "infinity" : "finite");
    window_close_requested();
    for (;;)
        idle_statement(60);
}

TEST(ErrorFlow, FloatDivisionByZeroGivesInfinityWithoutAnyBox)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(float_division_body);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("infinity"));
}

static void close_during_dialog_body()
{
    error_raise(53);
    statement_end(70);
    scenario_log("line 71");
    statement_end(71);
    scenario_log("line 72 must not run");
    statement_end(72);
}

static int32_t close_then_answer_yes(const char*, const char*, uint32_t)
{
    window_close_requested();
    // Leaves time for a close that did not wait for the answer to end the process; "dialog
    // answered" would then be missing from the log.
    platform_sleep_ms(300);
    scenario_log("dialog answered");
    return ANSWER_YES;
}

TEST(ErrorFlow, ClosingWhileTheDialogIsOpenEndsTheProcessOnlyAfterTheAnswer)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(close_during_dialog_body, close_then_answer_yes);
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("dialog answered", "line 71"));
}
