/*
 * Checks what printing leaves behind on a page: row text, attributes, the cursor and wrap_pending,
 * which records a line break owed once the last column is filled. The text tests print, sometimes
 * after placing the cursor with at(), and compare the page with fixed results. Rows 1 to 24 act as
 * the scrolling window, with row 25 outside it. The last test sends output to a bitmap through
 * dest_select and looks at single pixels instead.
 */
#include <cstring>

#include "runtime/screen/glyphs.h"
#include "runtime/screen/print_statement.h"
#include "runtime/strings/string_release.h"
#include "tests/unit/screen/screen_fixture.h"

TEST_F(TextScreen, PrintWritesCellsAndEndsTheLine)
{
    print("ABC");
    EXPECT_EQ(row_text(1), padded("ABC"));
    EXPECT_EQ(attribute_at(1, 1), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(TextScreen, FullLineBreaksOnceAndDefersTheBreakAfterASemicolon)
{
    const std::string line(80, 'x');
    print(line);
    EXPECT_EQ(cursor(), std::make_pair(2, 1));

    print(line, false);
    // Without a line end the cursor stays on column 80 of row 2 and only the flag is set. The next
    // character pays the break first, which is why X appears on row 3.
    EXPECT_EQ(cursor(), std::make_pair(2, 80));
    EXPECT_EQ(page->wrap_pending, 1);
    print("X");
    EXPECT_EQ(row_text(3), padded("X"));
    EXPECT_EQ(page->wrap_pending, 0);

    // After a deferred break an empty PRINT gives exactly one line break.
    at(5, 1);
    print(line, false);
    print("");
    EXPECT_EQ(cursor(), std::make_pair(6, 1));
    EXPECT_EQ(page->wrap_pending, 0);
}

TEST_F(TextScreen, LongItemWrapsCharacterByCharacter)
{
    print(std::string(85, 'y'));
    EXPECT_EQ(row_text(1), std::string(80, 'y'));
    EXPECT_EQ(row_text(2), padded("yyyyy"));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(TextScreen, LineBreakOnTheLastWindowRowScrollsTheWindowOnly)
{
    for (int row = 1; row <= 25; ++row) {
        at(row, 1);
        // The line end is left out because a break on row 24 or 25 would scroll the labels away
        // from their rows.
        print("row " + std::to_string(row), false);
    }
    color_statement(14, 1, 3);
    at(24, 1);
    print("");
    EXPECT_EQ(row_text(1), padded("row 2"));
    EXPECT_EQ(row_text(23), padded("row 24"));
    EXPECT_EQ(row_text(24), padded(""));
    // 0x1E is background 1 in the high four bits and foreground 14 in the low four.
    EXPECT_EQ(attribute_at(24, 1), 0x1E) << "the new row takes the current colours";
    EXPECT_EQ(row_text(25), padded("row 25"));
    EXPECT_EQ(cursor(), std::make_pair(24, 1));

    // A line break on row 25 also scrolls rows 1-24 and lands on row 24.
    at(25, 1);
    print("");
    EXPECT_EQ(row_text(1), padded("row 3"));
    EXPECT_EQ(row_text(25), padded("row 25"));
    EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(TextScreen, TabsReachTheNextMultipleOfEight)
{
    print("\t", false);
    EXPECT_EQ(cursor(), std::make_pair(1, 9));
    // From column 8 the tab covers one cell and Z lands on column 9. From column 79 only two cells
    // remain, so the tab stops at 80 with the break owed.
    at(2, 8);
    print("\tZ", false);
    EXPECT_EQ(row_text(2), padded("        Z"));
    EXPECT_EQ(cursor(), std::make_pair(2, 10));
    at(3, 79);
    print("\t", false);
    EXPECT_EQ(cursor(), std::make_pair(3, 80));
    EXPECT_EQ(page->wrap_pending, 1);
}

TEST_F(TextScreen, CursorControlsStopAtTheWindowEdges)
{
    struct control_case {
        int row, column;
        char code;
        int want_row, want_column;
    };
    // Left (29) from column 1 goes to the end of the row above, but stays put on rows 1 and 25.
    // Right (28) stops at row 24, column 80. Up (30) and down (31) stop at the window's edge rows.
    // 11 goes home; 13 and 10 both start the next row.
    const control_case cases[] = {
        {1, 1, 29, 1, 1},    {5, 1, 29, 4, 80},  {25, 1, 29, 25, 1},  {5, 5, 29, 5, 4},
        {5, 80, 28, 6, 1},   {24, 80, 28, 24, 80}, {5, 5, 28, 5, 6},
        {1, 5, 30, 1, 5},    {5, 5, 30, 4, 5},   {25, 5, 30, 25, 5},
        {24, 5, 31, 24, 5},  {5, 5, 31, 6, 5},   {5, 5, 11, 1, 1},
        {5, 5, 13, 6, 1},    {5, 5, 10, 6, 1},
    };
    for (const auto& c : cases) {
        at(c.row, c.column);
        print(std::string(1, c.code), false);
        EXPECT_EQ(cursor(), std::make_pair(c.want_row, c.want_column))
            << "code " << int(c.code) << " at " << c.row << "," << c.column;
    }
    EXPECT_EQ(row_text(5), padded("")) << "controls write nothing";
}

TEST_F(TextScreen, FormFeedClearsAndBellWaitsWithoutWriting)
{
    print("before");
    print("\f", false);
    EXPECT_EQ(row_text(1), padded(""));
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    // The bell only pauses the program: nothing is written and the cursor
    // stays (its 250 ms are a pause, not a result, and are not timed here).
    print("\a", false);
    EXPECT_EQ(row_text(1), padded(""));
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(TextScreen, FitCheckBreaksBeforeAnItemThatWouldNotFit)
{
    string_descriptor* item = literal("0123456789");
    at(3, 75);
    // Ten characters from column 75 would end at column 84, so the line breaks first. From column
    // 71 they end exactly at 80 and fit. An item longer than a row gains nothing from a break at
    // column 1.
    print_fit_check(item);
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
    at(3, 71);
    print_fit_check(item);
    EXPECT_EQ(cursor(), std::make_pair(3, 71));
    at(3, 1);
    print_fit_check(literal(std::string(100, 'z')));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(TextScreen, CommaAdvancesToPrintZones)
{
    struct zone_case {
        int from, to;
        bool pending;
    };
    // Zones are 14 columns wide. From 57 the next would start at 71 and leave just 10 columns, so
    // the cursor goes to column 80 instead; from 80 itself the comma leaves a break owed.
    const zone_case cases[] = {{1, 15, false}, {3, 15, false}, {15, 29, false}, {43, 57, false}, {57, 80, false},
                               {58, 80, false}, {70, 80, false}, {80, 80, true}};
    for (const auto& c : cases) {
        at(7, c.from);
        page->wrap_pending = 0;
        print_comma();
        EXPECT_EQ(cursor(), std::make_pair(7, c.to)) << "from " << c.from;
        EXPECT_EQ(page->wrap_pending, c.pending ? 1 : 0) << "from " << c.from;
    }
}

TEST_F(TextScreen, PrintStatementOfNumbersAndCommas)
{
    print_number_item(100.0f);
    print_comma();
    print_number_item(-50.0f);
    print_item(literal("end"));
    print_line_end();
    temp_release(mark, 0);
    EXPECT_EQ(row_text(1), padded(" 100          -50 end"));
    EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(TextScreen, NothingPrintsWhileAnErrorIsPending)
{
    new_error = 5;
    print("lost");
    print_comma();
    EXPECT_EQ(row_text(1), padded(""));
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(TextScreen, GlyphsOnABitmapFollowThePrintMode)
{
    // A test glyph for 'A': the left half of every row set.
    for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 8; ++p)
            glyphs_8x16['A' * 128 + r * 8 + p] = p < 4 ? 0xFF : 0x00;
    int32_t index = image_new(32, 32, 256);  // 8-bit pixels, 8 x 16 font
    dest_select(-index);
    screen_image* bitmap = dest_image;
    bitmap->color = 9;
    bitmap->background_color = 2;
    // 5 is neither the foreground (9) nor the background (2), so a pixel still holding 5 was not
    // written.
    std::memset(bitmap->data, 5, 32 * 32);
    print("A", false);
    EXPECT_EQ(bitmap->data[0 * 32 + 0], 9);
    EXPECT_EQ(bitmap->data[15 * 32 + 7], 2);
    EXPECT_EQ(bitmap->data[16 * 32 + 0], 5) << "below the glyph";
    EXPECT_EQ(cursor(), std::make_pair(1, 2));
    bitmap->print_mode = 1;  // only set pixels
    std::memset(bitmap->data, 5, 32 * 32);
    print("A", false);
    EXPECT_EQ(bitmap->data[8 + 0], 9);
    EXPECT_EQ(bitmap->data[8 + 7], 5);
    bitmap->print_mode = 2;  // only clear pixels
    print("A", false);
    EXPECT_EQ(bitmap->data[16 + 0], 5);
    EXPECT_EQ(bitmap->data[16 + 7], 2);
    // Four 8-pixel columns fit: the fourth character defers the break.
    print("A", false);
    EXPECT_EQ(cursor(), std::make_pair(1, 4));
    EXPECT_EQ(bitmap->wrap_pending, 1);
    // The glyph table outlives the test, so the made-up A is wiped.
    std::memset(glyphs_8x16, 0, sizeof glyphs_8x16);
}
