/*
 * Checks the path from a grid of character codes to the words a screen reader is given. A grid
 * becomes a reader_screen, two of those are compared into a reader_update, and the update is
 * turned into text to speak. The later tests drive the same path through a global hand-over:
 * listening is switched on, frames are followed, and a take yields the newest screen with its
 * change since the last take. That state outlives a test, so those tests reset it at both ends and
 * put the frame_text flags back. Once a schedule is set, a changed row can be taken only after a
 * tick, which the test runs by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/display/screen_reading.h"
#include "runtime/display/text_raster.h"

namespace {

// Rows in the tests have to fit this width, because the resize that pads a short row would cut a
// longer one.
constexpr int32_t COLUMNS = 24;

// A screen of the given rows (each padded with blanks to COLUMNS) with the
// caret at (column, row).
reader_screen screen(std::vector<std::string> rows, int32_t column, int32_t row)
{
    // The rows are joined without separators, so the cell at (column, row) lies at row * COLUMNS +
    // column. The buffer ends with this call, so the returned screen cannot lean on it.
    std::string codes;
    for (std::string& r : rows) {
        r.resize(COLUMNS, ' ');
        codes += r;
    }
    return reading_screen_of(reinterpret_cast<const uint8_t*>(codes.data()), COLUMNS, static_cast<int32_t>(rows.size()),
                             column, row);
}

}  // namespace

TEST(ScreenReading, RowsAreCutAtTheirLastCharacterButReachTheCaret)
{
    // Row 0 holds 9 characters and the caret stands at column 10, so its line is kept to 10
    // characters, one blank past the colon. Row 1 has no caret and ends at its x in column 4,
    // which gives 5 characters, with the zero cell before it read as a blank.
    std::string codes(COLUMNS * 3, ' ');
    codes.replace(0, 9, "Username:");
    codes[COLUMNS + 3] = 0;  // a never-written cell reads as a blank
    codes[COLUMNS + 4] = 'x';
    const reader_screen s =
        reading_screen_of(reinterpret_cast<const uint8_t*>(codes.data()), COLUMNS, 3, 10, 0);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], "Username: ");  // to the caret after the prompt's blank
    EXPECT_EQ(s.lines[1], "    x");
    EXPECT_EQ(s.lines[2], "");
    EXPECT_EQ(reader_caret_offset(s), 10);

    // Column 29 and row 7 lie outside the 24 by 3 grid and are pulled back to the last cell,
    // column 23 of row 2.
    const reader_screen clamped =
        reading_screen_of(reinterpret_cast<const uint8_t*>(codes.data()), COLUMNS, 3, COLUMNS + 5, 7);
    EXPECT_EQ(clamped.caret_row, 2);
    EXPECT_EQ(clamped.caret_column, COLUMNS - 1);
}

TEST(ScreenReading, WhatChangedBetweenTwoScreens)
{
    struct change_case {
        const char* what;
        reader_screen before, after;
        reader_change_kind kind;
        int32_t column;            // TYPED, ERASED
        std::string removed, inserted;
        std::vector<int32_t> rows;  // ROWS
    };
    // Lines are cut before they are compared, which explains some expected columns. With the caret
    // on another row, "name: " is kept as "name:", so the first echoed letter arrives as " A" at
    // column 5, not as "A" at column 6. With the caret on the row the blank survives, and typing J
    // after "Username: " inserts just "J" at column 10. Away from the caret one letter still
    // counts as typed, but two at once make the whole row the change.
    const change_case cases[] = {
        {"nothing", screen({"a", "b"}, 1, 0), screen({"a", "b"}, 1, 0), READER_NO_CHANGE, 0, "", "", {}},
        {"the caret alone", screen({"a", "b"}, 1, 0), screen({"a", "b"}, 0, 1), READER_CARET_MOVED, 0, "", "", {}},
        {"a letter typed after a prompt", screen({"Username: "}, 10, 0), screen({"Username: J"}, 11, 0),
         READER_TYPED, 10, "", "J", {}},
        {"a blank typed", screen({"name: ab"}, 8, 0), screen({"name: ab "}, 9, 0), READER_TYPED, 8, "", " ", {}},
        {"typed inside a line", screen({"abcd"}, 2, 0), screen({"abxcd"}, 3, 0), READER_TYPED, 2, "", "x", {}},
        {"typed into a fixed field", screen({"[    ]"}, 1, 0), screen({"[k   ]"}, 2, 0), READER_TYPED, 1, " ", "k",
         {}},
        {"Backspace at the end", screen({"Name: Joe"}, 9, 0), screen({"Name: Jo"}, 8, 0), READER_ERASED, 8, "e", "",
         {}},
        {"Backspace blanks the last of a field", screen({"[Joe ] 20"}, 4, 0), screen({"[Jo  ] 20"}, 3, 0),
         READER_ERASED, 3, "e", " ", {}},
        {"Delete at the caret", screen({"abxcd"}, 2, 0), screen({"abcd"}, 2, 0), READER_ERASED, 2, "x", "", {}},
        {"Backspace seen in two frames: the blank first", screen({"name? w"}, 7, 0), screen({"name?  "}, 7, 0),
         READER_ERASED, 6, "w", " ", {}},
        {"then the caret back", screen({"name?  "}, 7, 0), screen({"name? "}, 6, 0), READER_ERASED, 6, " ", "", {}},
        {"a letter echoed after a prompt, the caret elsewhere", screen({"name: ", ""}, 0, 1),
         screen({"name: A", ""}, 0, 1), READER_TYPED, 5, "", " A", {}},
        {"the next letter echoed", screen({"name: A", ""}, 0, 1), screen({"name: AB", ""}, 0, 1), READER_TYPED, 7, "",
         "B", {}},
        {"the last letter blanked", screen({"name: AB", ""}, 0, 1), screen({"name: A", ""}, 0, 1), READER_ERASED, 7,
         "B", "", {}},
        {"two letters at once are a row", screen({"name: A", ""}, 0, 1), screen({"name: ABC", ""}, 0, 1), READER_ROWS,
         0, "", "", {0}},
        {"a number away from the caret", screen({"total cash: 1000 $"}, 0, 0), screen({"total cash:  950 $"}, 0, 0),
         READER_ROWS, 0, "", "", {0}},
        {"blanked away from the caret", screen({"x    5"}, 0, 0), screen({"x"}, 0, 0), READER_ROWS, 0, "", "", {0}},
        {"a row that is not the caret's", screen({"a", "lose: 50 $"}, 1, 0), screen({"a", "lose: 25 $"}, 1, 0),
         READER_ROWS, 0, "", "", {1}},
        {"Enter: the next prompt", screen({"amount? 50", ""}, 10, 0), screen({"amount? 50", "your name?"}, 11, 1),
         READER_ROWS, 0, "", "", {1}},
        {"several rows", screen({"a", "b", "c"}, 0, 0), screen({"x", "b", "y"}, 0, 0), READER_ROWS, 0, "", "",
         {0, 2}},
        {"another height", screen({"a"}, 0, 0), screen({"a", "b"}, 0, 0), READER_ROWS, 0, "", "", {0, 1}},
    };
    for (const change_case& c : cases) {
        const reader_update u = reading_compare(c.before, c.after);
        EXPECT_EQ(u.kind, c.kind) << c.what;
        if (c.kind == READER_TYPED || c.kind == READER_ERASED) {
            // The expected row is worked out from the two screens rather than written in the
            // table. A typed or erased case must therefore differ in some row, since finding one
            // is what ends the loop.
            size_t changed_row = 0;
            while (c.before.lines[changed_row] == c.after.lines[changed_row])
                ++changed_row;
            EXPECT_EQ(u.row, static_cast<int32_t>(changed_row)) << c.what;
            EXPECT_EQ(u.column, c.column) << c.what;
            EXPECT_EQ(u.removed, c.removed) << c.what;
            EXPECT_EQ(u.inserted, c.inserted) << c.what;
        }
        if (c.kind == READER_ROWS) {
            EXPECT_EQ(u.rows, c.rows) << c.what;
        }
    }
}

TEST(ScreenReading, TextOffsetsCountCharactersAcrossLineEnds)
{
    // A box line (code 196), a smiley (code 1) and code 10's glyph are one
    // character each, several bytes in UTF-8.
    const reader_screen s = screen({"\xC4\xC4 ok", "\x01", "a\x0A" "b"}, 2, 2);
    // Each line end counts as one character. Row 0 has 5 characters, so row 1 starts at 5 + 1 = 6;
    // row 1 has one, so row 2 starts at 6 + 1 + 1 = 8; its 3 characters end the text at 11. The
    // caret at column 2 of row 2 is 8 + 2 = 10.
    EXPECT_EQ(reader_line_start(s, 0), 0);
    EXPECT_EQ(reader_line_start(s, 1), 6);
    EXPECT_EQ(reader_line_start(s, 2), 8);
    EXPECT_EQ(reader_length(s), 11);
    EXPECT_EQ(reader_caret_offset(s), 10);
    EXPECT_EQ(reader_utf8(s, 0, reader_length(s)), "\u2500\u2500 ok\n\u263A\na\u25D9b");
    EXPECT_EQ(reader_utf16(s, 0, reader_length(s)), u"\u2500\u2500 ok\n\u263A\na\u25D9b");
    // Ranges leave out their end: 3 to 7 takes o, k, the line end and the smiley. Bounds outside
    // the text are pulled in, so -5 starts at 0 and 99 stops at 11.
    EXPECT_EQ(reader_utf8(s, 3, 7), "ok\n\u263A");
    EXPECT_EQ(reader_utf8(s, -5, 2), "\u2500\u2500");
    EXPECT_EQ(reader_utf8(s, 9, 99), "\u25D9b");

    struct position_case {
        int32_t offset, row, column;
    };
    // Offset 5 is the line end of row 0 and belongs to that row, one column past its last
    // character; offset 6 is already row 1. An offset past the end, such as 50, gives the end of
    // the last row.
    const position_case positions[] = {{0, 0, 0}, {5, 0, 5}, {6, 1, 0}, {7, 1, 1}, {8, 2, 0}, {11, 2, 3}, {50, 2, 3}};
    for (const position_case& p : positions) {
        int32_t row = -1, column = -1;
        reader_position(s, p.offset, row, column);
        EXPECT_EQ(row, p.row) << p.offset;
        EXPECT_EQ(column, p.column) << p.offset;
    }
}

TEST(ScreenReading, WhatAReaderSays)
{
    const reader_screen before = screen({"earned:", "", "total cash: 1000 $", "name: "}, 6, 3);
    // Rows 0 and 2 differ, and each is spoken whole, joined by a line end. The unchanged rows
    // between and after them are left out.
    const reader_screen rows = screen({"earned:  50 $", "", "total cash:  950 $", "name: "}, 6, 3);
    EXPECT_EQ(reader_announcement_utf8(rows, reading_compare(before, rows)), "earned:  50 $\ntotal cash:  950 $");
    const reader_screen typed = screen({"earned:", "", "total cash: 1000 $", "name: \x81"}, 7, 3);
    EXPECT_EQ(reader_announcement_utf8(typed, reading_compare(before, typed)), "\u00FC");
    // The same two screens compared the other way round make an erasure, and the letter taken away
    // is what gets spoken.
    EXPECT_EQ(reader_announcement_utf16(typed, reading_compare(typed, before)), u"\u00FC");
    EXPECT_EQ(reader_announcement_utf8(before, reading_compare(before, before)), "");
    // An echo after a prompt's blank says the letter alone; blanks taken
    // away say nothing.
    const reader_screen echoed = screen({"earned:", "", "total cash: 1000 $", "name: ", "A"}, 0, 0);
    const reader_screen echo_before = screen({"earned:", "", "total cash: 1000 $", "name: ", ""}, 0, 0);
    EXPECT_EQ(reader_announcement_utf8(echoed, reading_compare(echo_before, echoed)), "A");
    const reader_screen shorter = screen({"earned:", "", "total cash: 1000 $", "name:"}, 5, 3);
    EXPECT_EQ(reading_compare(before, shorter).kind, READER_ERASED);
    EXPECT_EQ(reader_announcement_utf8(shorter, reading_compare(before, shorter)), "");

    // One key's echo, which readers say themselves, and what is more.
    EXPECT_TRUE(reader_key_echo(reading_compare(before, typed)));
    EXPECT_TRUE(reader_key_echo(reading_compare(echo_before, echoed)));
    EXPECT_FALSE(reader_key_echo(reading_compare(typed, before)));  // erased
    // Two characters, "? ", appear in one step here, which is more than one key produces.
    const reader_screen prompt = screen({"earned:", "", "total cash: 1000 $", "name: ? "}, 8, 3);
    EXPECT_FALSE(reader_key_echo(reading_compare(before, prompt)));
    // A row blanked says nothing of itself.
    const reader_screen cleared = screen({"", "", "total cash: 1000 $", "name: "}, 6, 3);
    EXPECT_EQ(reader_announcement_utf8(cleared, reading_compare(before, cleared)), "");
}

namespace {

// A frame's text as the builder leaves it, for the hand-over.
struct text_frame {
    frame_buffer frame;
    text_frame(std::vector<std::string> rows, int32_t column, int32_t row)
    {
        for (std::string& r : rows) {
            r.resize(COLUMNS, ' ');
            frame.text.insert(frame.text.end(), r.begin(), r.end());
        }
        frame.text_columns = COLUMNS;
        frame.text_rows = static_cast<int32_t>(rows.size());
        frame.text_cursor_column = column;
        frame.text_cursor_row = row;
    }
};

void follow(std::vector<std::string> rows, int32_t column, int32_t row)
{
    // The frame lasts only for this call, so whatever the hand-over wants from it has to be taken
    // before the function returns.
    const text_frame shown(std::move(rows), column, row);
    screen_reading_follow(&shown.frame);
}

}  // namespace

TEST(ScreenReading, NothingIsKeptWhileNoReaderListensAndEachTakeTellsWhatChanged)
{
    screen_reading_reset();
    // The flags are shared by the whole process. The value found here is stored back at the end,
    // so that later tests start from the same bits.
    const uint8_t wanted_at_start = frame_text_wanted.load();
    reader_screen s;
    reader_update u;

    follow({"1 - load"}, 0, 0);
    EXPECT_FALSE(screen_reading_take(s, u));
    EXPECT_EQ(frame_text_wanted.load() & FRAME_TEXT_FOR_READERS, 0);

    // Cleared first, so that the 1 seen below can only come from switching listening on.
    frame_text_refresh.store(0);
    screen_reading_listening(true);
    EXPECT_NE(frame_text_wanted.load() & FRAME_TEXT_FOR_READERS, 0);
    EXPECT_EQ(frame_text_refresh.load(), 1);  // the next frame is drawn whole, with its text
    EXPECT_FALSE(screen_reading_take(s, u));

    follow({"1 - load", "file name: "}, 11, 1);
    // Nothing has been taken before, so the first take reports every row as changed. It also uses
    // the change up, and a second take straight after it finds nothing.
    ASSERT_TRUE(screen_reading_take(s, u));
    EXPECT_EQ(u.kind, READER_ROWS);
    EXPECT_EQ(u.rows, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(reader_utf8(s, 0, reader_length(s)), "1 - load\nfile name: ");
    EXPECT_FALSE(screen_reading_take(s, u));

    // A frame that reads the same (a blink) is no new screen.
    follow({"1 - load", "file name: "}, 11, 1);
    EXPECT_FALSE(screen_reading_take(s, u));

    // Two keys between takes are told as one change.
    follow({"1 - load", "file name: a"}, 12, 1);
    follow({"1 - load", "file name: ab"}, 13, 1);
    // The comparison is with the screen last taken, not with the last frame followed, so "a" and
    // "b" arrive together as "ab". Two letters still count as typed here because the caret stands
    // right behind them.
    ASSERT_TRUE(screen_reading_take(s, u));
    EXPECT_EQ(u.kind, READER_TYPED);
    EXPECT_EQ(u.inserted, "ab");

    // A frame without text (built before the readers' bit was seen) is passed over.
    frame_buffer bare;
    screen_reading_follow(&bare);
    EXPECT_FALSE(screen_reading_take(s, u));

    screen_reading_listening(false);
    EXPECT_EQ(frame_text_wanted.load() & FRAME_TEXT_FOR_READERS, 0);
    follow({"2 - new"}, 0, 0);
    EXPECT_FALSE(screen_reading_take(s, u));
    frame_text_wanted.store(wanted_at_start);
    frame_text_refresh.store(0);
    screen_reading_reset();
}

namespace {

// The window's timer as a test holds it: the tick asked for, run when the
// test says; and the backend told, counted.
struct held_timer {
    // Null means that no tick is waiting, which the tests use to tell a finished wait from one
    // that was started again.
    void (*tick)(int) = nullptr;
    unsigned ms = 0;
    int told = 0;
};
// Global because the schedule takes plain function pointers, which cannot carry a test's own
// object.
held_timer timer;

void hold_tick(unsigned ms, void (*tick)(int), int)
{
    timer.ms = ms;
    timer.tick = tick;
}

void count_told()
{
    ++timer.told;
}

void run_tick()
{
    // The held tick is cleared before it runs, since running it may ask for the next one. Clearing
    // afterwards would throw that new request away.
    void (*tick)(int) = timer.tick;
    timer.tick = nullptr;
    ASSERT_NE(tick, nullptr);
    tick(0);
}

}  // namespace

TEST(ScreenReading, AScreenIsToldOnceItHasStoodAndAScreenThatKeepsChangingAtTheLatestAfterItsLimit)
{
    screen_reading_reset();
    const uint8_t wanted_at_start = frame_text_wanted.load();
    timer = held_timer{};
    screen_reading_schedule(hold_tick, count_told);
    screen_reading_listening(true);
    reader_screen s;
    reader_update u;

    follow({"total cash: 100 $", ""}, 0, 0);
    EXPECT_NE(timer.tick, nullptr);
    EXPECT_GT(timer.ms, 0u);
    EXPECT_EQ(timer.told, 0);
    EXPECT_FALSE(screen_reading_take(s, u));  // nothing told yet
    run_tick();
    EXPECT_EQ(timer.told, 1);
    ASSERT_TRUE(screen_reading_take(s, u));

    // A row shown half printed, then whole, before the screen stood: the
    // wait starts again, and the reader is told the whole row once.
    follow({"total cash: 100 $", "lose:  100"}, 0, 0);
    follow({"total cash: 100 $", "lose:  100 $"}, 0, 0);
    // This tick finds that the screen changed during the wait, so it tells nothing and asks for
    // another tick. The next run finds the screen unchanged and tells it.
    run_tick();
    EXPECT_EQ(timer.told, 1);
    EXPECT_FALSE(screen_reading_take(s, u));
    run_tick();
    EXPECT_EQ(timer.told, 2);
    ASSERT_TRUE(screen_reading_take(s, u));
    EXPECT_EQ(u.kind, READER_ROWS);
    EXPECT_EQ(reader_announcement_utf8(s, u), "lose:  100 $");

    // A key typed at the caret is told at once, without waiting.
    follow({"total cash: 100 $", "lose:  100 $ y"}, 14, 1);
    EXPECT_EQ(timer.told, 3);
    ASSERT_TRUE(screen_reading_take(s, u));
    EXPECT_EQ(u.kind, READER_TYPED);
    EXPECT_EQ(timer.tick, nullptr);  // nothing waited for

    // A screen that changes at every tick is told once the limit is past.
    follow({"1"}, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    follow({"2"}, 0, 0);
    run_tick();
    EXPECT_EQ(timer.told, 4);
    EXPECT_EQ(timer.tick, nullptr);

    frame_text_wanted.store(wanted_at_start);
    frame_text_refresh.store(0);
    screen_reading_reset();
}
