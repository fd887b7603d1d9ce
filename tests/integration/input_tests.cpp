// INPUT with the real program and display loop threads: keys enter through
// key intake, what INPUT leaves is read back from page 0 and the variables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/text_raster.h"
#include "runtime/keyboard/input_statement.h"
#include "runtime/numbers/numeric_field.h"
#include "runtime/numbers/rnd.h"
#include "runtime/platform/threads.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/screen/print_statement.h"
#include "runtime/screen/screen_image.h"
#include "runtime/statements/randomize_statement.h"
#include "runtime/statements/statement.h"
#include "runtime/strings/string_create.h"
#include "tests/integration/headless.h"

using ::testing::ElementsAre;

// What the test thread types once the body waits in INPUT.
static std::string typed;
// Raised by the body on the program thread and polled by the test's thread. Nothing lowers it
// again: each run has a process of its own, where it starts false.
static std::atomic<bool> input_started{false};

// Neither print ends the line, so the typed text is echoed on the prompt's own row.
static void prompt(const char* text)
{
    print_string(string_from_cstr(text), false);
    print_string(string_from_cstr("? "), false);
}

// Ends the INPUT statement and, when a stop was requested meanwhile, goes into end_wait instead of
// back to the body. The closing test relies on this: its last log line must not be written.
static void end_of_input(uint32_t line)
{
    statement_end(line);
    if (stop_flag.load())
        end_wait();
}

static std::string cursor_text()
{
    std::ostringstream out;
    out << "cursor " << dest_image->cursor_y << "," << dest_image->cursor_x;
    return out.str();
}

// Runs the body, types `keys` once INPUT waits, and expects exit status 0
// once the body asks for the window to close.
static void run_with_keys(void (*body)(), const std::string& keys)
{
    typed = keys;
    headless_start(body);
    while (!input_started.load())
        platform_sleep_ms(1);
    // The flag goes up just before INPUT is entered, so this gives the body time to be waiting
    // when the first key arrives.
    platform_sleep_ms(30);
    type_keys(typed);
    headless_wait_for_exit();
}

// Last call of a body, as it never returns. The loop keeps passing through statements while the
// shutdown runs; without the close request the run would hang until headless_wait_for_exit aborts
// it with status 99.
static void close_after(uint32_t line)
{
    window_close_requested();
    for (;;)
        idle_statement(line);
}

static float single_value;

static void single_body()
{
    prompt("amount");
    statement_end(10);
    // Arguments are filled from slot 1, and before the flag is raised, because INPUT stores its
    // result through this pointer.
    input_arguments[1] = {&single_value, TYPE_SINGLE};
    input_started.store(true);
    // With true, Enter moves the cursor to the start of the next row, hence "cursor 2,1";
    // edge_body passes false and the cursor stays where typing left it.
    input_statement(1, true);
    end_of_input(11);
    scenario_log("value " + std::to_string(single_value));
    scenario_log("row 1 " + page_row(1));
    scenario_log(cursor_text());
    close_after(12);
}

// The a is neither echoed nor stored, so 12 and 5 join to 125.
TEST(Input, SingleRefusesKeysThatMakeNoNumber)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(single_body, "12a5\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("value 125.000000", "row 1 amount? 125", "cursor 2,1"));
}

// All three letters are refused, and Enter on an empty field stores 0. The prompt's trailing space
// is not part of what page_row returns.
TEST(Input, NothingAcceptableLeavesTheLineEmptyAndZero)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(single_body, "xyz\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("value 0.000000", "row 1 amount?", "cursor 2,1"));
}

// Two Backspaces remove 2 and 1, and the third finds nothing to erase. Then 7 and a point are
// typed, the point is erased and 5 follows, giving 75.
TEST(Input, BackspaceRestoresTheScreenAsTypingMadeIt)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(single_body, "12\b\b\b7.\b5\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("value 75.000000", "row 1 amount? 75", "cursor 2,1"));
}

static float pair_values[2];

static void pair_body()
{
    prompt("two");
    statement_end(20);
    input_arguments[1] = {&pair_values[0], TYPE_SINGLE};
    input_arguments[2] = {&pair_values[1], TYPE_SINGLE};
    input_started.store(true);
    input_statement(2, true);
    end_of_input(21);
    scenario_log("values " + std::to_string(pair_values[0]) + " " + std::to_string(pair_values[1]));
    scenario_log("row 1 " + page_row(1));
    close_after(22);
}

// The first comma moves on to the second variable. With no third one to fill, the next comma is
// refused and 3 joins the 2, giving 23.
TEST(Input, TwoVariablesSplitAtTheCommaAndASecondCommaIsRefused)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(pair_body, "1,2,3\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("values 1.000000 23.000000", "row 1 two? 1,23"));
}

static string_descriptor* text_variable;

static void string_body()
{
    text_variable = string_new(0, false);
    prompt("name");
    statement_end(30);
    input_arguments[1] = {text_variable, TYPE_STRING};
    input_started.store(true);
    input_statement(1, true);
    end_of_input(31);
    // The text is taken by its length, not up to a terminator.
    scenario_log("text [" + std::string(reinterpret_cast<char*>(text_variable->chars), text_variable->length) + "]");
    scenario_log("row 1 " + page_row(1));
    close_after(32);
}

// The quotes appear on the screen but not in the value, and the x after the closing quote is
// refused.
TEST(Input, QuotedFieldKeepsItsCommaAndOnlyACommaMayFollowTheClosingQuote)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(string_body, "\"a,b\"x\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("text [a,b]", "row 1 name? \"a,b\""));
}

// The stops count from the start of the typed text, not from the screen column: after the six
// columns of "name? " a column count would give 2 spaces, but 8 are expected.
TEST(Input, TabInsertsSpacesToTheNextMultipleOfEight)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(run_with_keys(string_body, "\tx\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("text [        x]", "row 1 name?         x"));
}

static void edge_body()
{
    text_variable = string_new(0, false);
    // Column 77 leaves room for the three prompt characters and exactly one typed character on row
    // 1.
    locate(1, 77, 0, 0, 0, 3);
    prompt("n");
    statement_end(40);
    input_arguments[1] = {text_variable, TYPE_STRING};
    input_started.store(true);
    input_statement(1, false);
    end_of_input(41);
    scenario_log("text [" + std::string(reinterpret_cast<char*>(text_variable->chars), text_variable->length) + "]");
    scenario_log("row 2 [" + page_row(2) + "]");
    scenario_log(cursor_text());
    close_after(42);
}

TEST(Input, EchoWrapsAtTheRightEdgeAndBackspaceRedrawsBack)
{
    scenario_log_reset();
    // "n? " ends at column 79; 'a' fills column 80 and 'b' wraps to row 2.
    EXPECT_PROCESS_EXIT(run_with_keys(edge_body, "ab\b\r"), 0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("text [a]", "row 2 []", "cursor 1,80"));
}

// Has no close_after, since the test's thread requests the close while INPUT waits. INPUT must
// then return without Enter, and end_of_input must not.
static void close_body()
{
    prompt("waiting");
    statement_end(50);
    input_arguments[1] = {&single_value, TYPE_SINGLE};
    input_started.store(true);
    input_statement(1, true);
    scenario_log("input returned");
    end_of_input(51);
    scenario_log("line 52 must not run");
}

TEST(Input, ClosingWhileInputWaitsEndsTheProcessWithStatusZero)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(close_body);
            while (!input_started.load())
                platform_sleep_ms(1);
            type_keys("4");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("input returned"));
}

// Hands the image to the test's thread. It is stored before input_started is raised, so whoever
// has seen the flag finds it set.
static std::atomic<screen_image*> bitmap{nullptr};

static void bitmap_body()
{
    const int32_t index = image_new(64, 32, 12);  // 4-bit pixels, steady 8 x 16 cursor
    // The new image's index is passed negated to select it as the destination.
    dest_select(-index);
    dest_image->color = 9;
    bitmap.store(dest_image);
    statement_end(60);
    input_arguments[1] = {&single_value, TYPE_SINGLE};
    input_started.store(true);
    input_statement(1, false);
    end_of_input(61);
    scenario_log("pixel after input " + std::to_string(bitmap.load()->data[0]));
    close_after(62);
}

// The cursor cell is 8 pixels wide, so pixel 0 lies inside it and pixel 8 is the first one beside
// it. The inverted corner reads 9, the image's colour, and must be 0 again once Enter has ended
// the input.
TEST(Input, OnABitmapTheCursorCellIsInvertedWhileWaiting)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(bitmap_body);
            while (!input_started.load())
                platform_sleep_ms(1);
            platform_sleep_ms(100);
            uint8_t pixels[9];
            page_cells_read(bitmap.load(), pixels, sizeof pixels);
            scenario_log("cell corner " + std::to_string(pixels[0]) + ", beside it " + std::to_string(pixels[8]));
            type_keys("\r");
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(), ElementsAre("cell corner 9, beside it 0", "pixel after input 0"));
}

static void seed_body()
{
    // Raised before randomize, which prints its own prompt and waits for the keys itself.
    input_started.store(true);
    randomize(0, 0);
    end_of_input(70);
    scenario_log("state " + std::to_string(rnd_state));
    scenario_log("row 1 " + page_row(1));
    close_after(71);
}

TEST(Input, RandomizeWithoutAValueAsksForTheSeed)
{
    scenario_log_reset();
    // The seed is a 16-bit integer: the 8 of 32768 is refused; after four
    // Backspaces -2 is typed.
    EXPECT_PROCESS_EXIT(run_with_keys(seed_body, "32768\b\b\b\b-2\r"), 0, "");
    // As 16 bits, -2 is 0xFFFE. It lands in bits 8 to 23 of the state, while the low byte keeps
    // its initial value.
    EXPECT_THAT(scenario_log_lines(),
                ElementsAre("state " + std::to_string((0xFFFEu << 8) | (RND_INITIAL_STATE & 0xFF)),
                            "row 1 Random-number seed (-32768 to 32767)? -2"));
}
