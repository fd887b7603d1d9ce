/*
 * Runs the statements that clear the screen, place the cursor, set colours and set the text
 * window, then reads back cells, cursor and new_error. For cls, locate and color_statement the
 * last argument is a mask whose bits tell which of the others were given, lowest bit first; an
 * argument without its bit is not judged. A refused call gives error 5, and new_error is set back
 * to 0 before the next check that depends on it.
 */
#include "tests/unit/screen/screen_fixture.h"

TEST_F(TextScreen, ClsClearsTheWindowAndTheLastRow)
{
    for (int row = 1; row <= 25; ++row) {
        at(row, 1);
        print("text", false);
    }
    // With no argument given, both the window, rows 1 to 24 at start-up, and row 25 outside it are
    // cleared.
    cls(0, 0, 0);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(row_text(row), padded("")) << row;
    EXPECT_EQ(attribute_at(25, 1), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));

    at(25, 1);
    print("bottom", false);
    at(3, 1);
    print("window", false);
    cls(2, 0, 1);
    EXPECT_EQ(row_text(3), padded(""));
    EXPECT_EQ(row_text(25), padded("bottom")) << "CLS 2 leaves the last row";
    cls(1, 0, 1);
    EXPECT_EQ(row_text(25), padded("bottom")) << "CLS 1 touches no text";
    cls(0, 0, 1);
    EXPECT_EQ(row_text(25), padded(""));
}

TEST_F(TextScreen, ClsColourAndRefusals)
{
    // Mask 2 gives the colour alone. The cells get 4 in the high half of the attribute and keep
    // text colour 7 in the low half, hence 0x47.
    cls(0, 4, 2);
    EXPECT_EQ(attribute_at(10, 10), 0x47);
    EXPECT_EQ(page->background_color, 0u) << "the background itself is unchanged";
    cls(0, 0x10000, 2);
    EXPECT_EQ(new_error, 5u);
    EXPECT_EQ(attribute_at(10, 10), 0x47) << "nothing changes on error";
    new_error = 0;
    cls(3, 0, 1);
    EXPECT_EQ(new_error, 5u);
}

TEST_F(TextScreen, PendingLineBreakSurvivesCls)
{
    // Eighty characters fill row 1 exactly and the line break is held back until the next print.
    // CLS moves the cursor home but keeps that break, so X lands on row 2.
    print(std::string(80, 'w'), false);
    cls(0, 0, 0);
    print("X");
    EXPECT_EQ(row_text(1), padded(""));
    EXPECT_EQ(row_text(2), padded("X"));
}

TEST_F(TextScreen, LocateValidatesEverythingBeforeApplying)
{
    // Row 25 is allowed although it is outside the window. The cursor stays there as the mark that
    // the refused calls below must not move.
    locate(25, 1, 0, 0, 0, 3);
    EXPECT_EQ(new_error, 0u);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));

    struct refused {
        int row, column, visible, first, last;
        uint32_t presence;
    };
    // Each case has one bad argument and a mask that includes it: 3 is row and column, 7 adds
    // visibility, 15 the first cursor line and 31 the last.
    const refused cases[] = {
        {0, 1, 0, 0, 0, 3},  {26, 1, 0, 0, 0, 3}, {51, 1, 0, 0, 0, 1}, {5, 0, 0, 0, 0, 3},
        {5, 81, 0, 0, 0, 3}, {5, 5, 2, 0, 0, 7},  {5, 5, 1, 32, 0, 15}, {5, 5, 1, 0, 32, 31},
    };
    for (const auto& c : cases) {
        new_error = 0;
        locate(c.row, c.column, c.visible, c.first, c.last, c.presence);
        EXPECT_EQ(new_error, 5u) << c.row << "," << c.column;
        EXPECT_EQ(cursor(), std::make_pair(25, 1)) << "nothing applied";
    }
    new_error = 0;

    locate(0, 0, 1, 0, 7, 4 | 8 | 16);
    EXPECT_EQ(page->cursor_show, 1);
    EXPECT_EQ(page->cursor_first_line, 0);
    EXPECT_EQ(page->cursor_last_line, 7);
    EXPECT_EQ(image_at(page_image_index(5))->cursor_show, 1) << "the shape applies to every page";
}

TEST_F(TextScreen, LocateWithoutPositionShowsTheDeferredBreak)
{
    print(std::string(80, 'v'), false);
    EXPECT_EQ(csrlin(), 2);
    EXPECT_EQ(pos_function(), 1);
    // Only visibility is given, so the held-back break stays. Giving a row cancels it, and the
    // column is then 80, where the last character was printed.
    locate(0, 0, 1, 0, 0, 4);
    EXPECT_EQ(page->wrap_pending, 2);
    locate(3, 0, 0, 0, 0, 1);
    EXPECT_EQ(page->wrap_pending, 0);
    EXPECT_EQ(csrlin(), 3);
    EXPECT_EQ(pos_function(), 80);
}

TEST_F(TextScreen, ColorSetsTheAttributeOfPrintedCells)
{
    // 17 is colour 1 plus 16, which becomes the top bit of the attribute, and background 9 is
    // reduced to 1: 0x80 + 0x10 + 0x01 = 0x91.
    color_statement(17, 9, 3);
    EXPECT_EQ(page->color, 17u);
    EXPECT_EQ(page->background_color, 1u);
    print("b");
    EXPECT_EQ(attribute_at(1, 1), 0x91);
    for (auto [fg, bg, presence] : {std::tuple{32, 0, 3u}, {0, 16, 3u}, {1, 1, 7u}}) {
        new_error = 0;
        color_statement(fg, bg, presence);
        EXPECT_EQ(new_error, 5u) << fg << "," << bg;
    }
    EXPECT_EQ(page->color, 17u);
}

TEST_F(TextScreen, ViewPrintSetsTheWindow)
{
    view_print(5, 10, true);
    EXPECT_EQ(page->top_row, 5);
    EXPECT_EQ(page->bottom_row, 10);
    EXPECT_EQ(cursor(), std::make_pair(5, 1));
    for (auto [top, bottom] : {std::pair{0, 5}, {6, 5}, {1, 26}}) {
        new_error = 0;
        view_print(top, bottom, true);
        EXPECT_EQ(new_error, 5u) << top << "-" << bottom;
    }
    new_error = 0;

    // The whole screen: printing past row 25 scrolls all 25 rows.
    view_print(0, 0, false);
    // The false in the call means that no rows were given, so its zeros are not refused as 0 with
    // true is above.
    EXPECT_EQ(page->bottom_row, 25);
    at(1, 1);
    print("first");
    at(25, 1);
    // The line break after the text causes the scroll, so "last" ends up on row 24 and "first"
    // leaves the top.
    print("last");
    EXPECT_EQ(row_text(24), padded("last"));
    EXPECT_EQ(row_text(1), padded(""));
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}
