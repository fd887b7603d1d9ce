/*
 * Checks how the text page becomes pixels: tests change characters, colours, cursor or font, run a
 * build pass, then compare the resulting frame with the glyph table and palette. A built frame is
 * first ready, which is when newest_ready finds it, and show_newest then moves it to the shown
 * state. Later passes may reuse older pictures, so the order of building and showing decides which
 * pixels are copied and which are drawn. Page, ring and raster state are shared between passes, so
 * loops that need a fresh picture call text_raster_reset and free_all before building again.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "runtime/errors/message_box.h"

#include "tests/unit/display/frame_fixture.h"

using ::testing::ElementsAre;

TEST_F(FrameBuilder, GlyphSetsHoldTheTellingRows)
{
    // A glyph takes 64 entries here, one per pixel, row by row. Each row is packed into a number
    // so that it can be compared with a hex pattern.
    auto rows_8x8 = [](int code) {
        std::vector<int> rows;
        for (int r = 0; r < 8; ++r) {
            int bits = 0;
            // The leftmost pixel is shifted in first and ends in bit 7, so 0x7E means the six
            // middle pixels are set and both edge pixels are clear.
            for (int p = 0; p < 8; ++p)
                bits = bits << 1 | (glyphs_8x8[code * 64 + r * 8 + p] ? 1 : 0);
            rows.push_back(bits);
        }
        return rows;
    };
    // The same packing with 128 entries per glyph: row 2 of code 65 starts at 65 * 128 + 2 * 8 =
    // 8336.
    auto rows_8x16 = [](int code) {
        std::vector<int> rows;
        for (int r = 0; r < 16; ++r) {
            int bits = 0;
            for (int p = 0; p < 8; ++p)
                bits = bits << 1 | (glyphs_8x16[code * 128 + r * 8 + p] ? 1 : 0);
            rows.push_back(bits);
        }
        return rows;
    };
    EXPECT_EQ(rows_8x8(0), std::vector<int>(8, 0));
    EXPECT_THAT(rows_8x8(1), ElementsAre(0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E));
    EXPECT_THAT(rows_8x8(65), ElementsAre(0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00));
    EXPECT_THAT(rows_8x8(95), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0xFF));
    EXPECT_THAT(rows_8x8(176), ElementsAre(0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88));
    EXPECT_THAT(rows_8x8(197), ElementsAre(0x18, 0x18, 0x18, 0x18, 0xFF, 0x18, 0x18, 0x18));
    EXPECT_EQ(rows_8x8(219), std::vector<int>(8, 0xFF));
    EXPECT_EQ(rows_8x16(0), std::vector<int>(16, 0));
    EXPECT_THAT(rows_8x16(1), ElementsAre(0, 0, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0, 0, 0, 0));
    EXPECT_THAT(rows_8x16(65), ElementsAre(0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0));
    // The underscore fills row 13 and no other, which lets the 14-row font test tell which glyph
    // rows a shorter cell keeps.
    EXPECT_THAT(rows_8x16(95), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0));
    // Eight pairs of 0x11 and 0x44 give the sixteen alternating rows expected of code 176.
    std::vector<int> shade;
    for (int i = 0; i < 8; ++i)
        shade.insert(shade.end(), {0x11, 0x44});
    EXPECT_EQ(rows_8x16(176), shade);
    std::vector<int> cross(16, 0x18);
    cross[7] = 0xFF;
    EXPECT_EQ(rows_8x16(197), cross);
    EXPECT_EQ(rows_8x16(219), std::vector<int>(16, 0xFF));
}

TEST_F(FrameBuilder, FirstPassDrawsEveryCellAndAnIdlePageBuildsNothingMore)
{
    print("Hello");
    build_frame();
    frame_buffer* first = newest_ready();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &frame_ring.frames[2]) << "the free buffer with the highest index";
    // 80 columns of 8 pixels by 25 rows of 16.
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->height, 400);
    EXPECT_EQ(frame_ring.last_built_order.load(), 1);
    EXPECT_TRUE(cell_shows(first, 0, 0, 'H', 0x07));
    EXPECT_TRUE(cell_shows(first, 4, 0, 'o', 0x07));
    // The last cell of the page, so drawing has to reach the bottom right corner of the frame.
    EXPECT_TRUE(cell_shows(first, 79, 24, ' ', 0x07));
    show_newest();

    // Nothing changed: the pass takes a buffer, builds nothing and frees it;
    // the window finds nothing new to draw.
    build_frame();
    // The first frame is now shown rather than ready, and the second pass left no ready frame, so
    // the search comes back null.
    EXPECT_EQ(newest_ready(), nullptr);
    EXPECT_EQ(frame_ring.last_built_order.load(), 1);
    EXPECT_FALSE(frame_show_newest().is_new);
    // With frames[2] shown, frames[1] was the highest free buffer, so it is the one the idle pass
    // took and gave back.
    EXPECT_EQ(frame_state(&frame_ring.frames[1]), FRAME_FREE);
    EXPECT_EQ(frame_state(first), FRAME_SHOWN);
}

TEST_F(FrameBuilder, ChangedCellIsDrawnOverACopyOfTheShownFrame)
{
    print("Hello");
    build_frame();
    show_newest();
    // at() counts rows and columns from 1 while cell_shows counts from 0: this is column 1, row 0,
    // where the 'a' replaces the 'e' of "Hello".
    at(1, 2);
    print("a", false);
    build_frame();
    frame_buffer* second = newest_ready();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(cell_shows(second, 1, 0, 'a', 0x07));
    EXPECT_TRUE(cell_shows(second, 0, 0, 'H', 0x07)) << "unchanged cells come from the shown frame";

    // Proof that unchanged cells are copied, not redrawn: a mark put into the
    // shown frame's pixels, in the text row that changed since the next
    // buffer's own picture, carries over into the next frame.
    frame_buffer* shown = &frame_ring.frames[2];
    ASSERT_EQ(frame_state(shown), FRAME_SHOWN);
    show_newest();
    // Index 15 * 640 + 639 is the last pixel of the first text row, in column 79. The next print
    // changes only column 2 of that row, so nothing redraws the marked cell and the mark can
    // arrive only by copying.
    second->pixels[15 * 640 + 639] = 0x12345678;
    print("b", false);
    build_frame();
    EXPECT_EQ(newest_ready()->pixels[15 * 640 + 639], 0x12345678u);
}

TEST_F(FrameBuilder, BlinkingCellAlternatesWithItsBackground)
{
    // Adding 16 to the colour asks for blinking: 7 | 16 is stored as attribute 0x87, with
    // foreground 7, background 0 and the blink in the top bit.
    page->color = 7 | 16;
    print("B", false);
    EXPECT_EQ(attribute_at(1, 1), 0x87);
    set_blink_phase(0);
    build_frame();
    EXPECT_TRUE(cell_shows(newest_ready(), 0, 0, 'B', 0x87));
    show_newest();
    set_blink_phase(1);
    build_frame();
    frame_buffer* hidden = newest_ready();
    ASSERT_NE(hidden, nullptr) << "a blink phase change redraws blinking cells";
    // With the hidden flag, cell_shows takes the background for both colours. For 0x87 that is
    // palette entry 0, so the whole cell must be black.
    EXPECT_TRUE(cell_shows(hidden, 0, 0, 'B', 0x87, true));
    EXPECT_EQ(solid_rows(hidden, 0, 0, 0xFF000000).size(), 16u);
}

// A new blink phase or a moved cursor is a new frame only where it changes
// pixels: a page with nothing blinking and the cursor hidden stays put.
TEST_F(FrameBuilder, BlinkAndCursorBuildAFrameOnlyWhenTheyShow)
{
    struct blink_case {
        const char* name;
        // A case either moves the cursor or turns the blink phase, never both, so a new frame can
        // be traced to one cause.
        bool blinking_cell, cursor_shown, move_cursor;
        bool builds;
    };
    const blink_case cases[] = {
        {"plain page, cursor hidden", false, false, false, false},
        {"plain page, hidden cursor moves", false, false, true, false},
        {"blinking cell, cursor hidden", true, false, false, true},
        {"plain page, cursor shown", false, true, false, true},
        {"plain page, shown cursor moves", false, true, true, true},
    };
    for (const blink_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a clear page and an empty frame ring.
        cls(0, 0, 0);
        display_start();
        // Only the 'B' is printed with the case's colour. In the plain cases the second pass then
        // has no blinking character to redraw.
        page->color = c.blinking_cell ? 7 | 16 : 7;
        print("B", false);
        page->color = 7;
        page->cursor_show = c.cursor_shown;
        page->cursor_first_line = 0;
        page->cursor_last_line = 15;
        at(5, 5);
        text_raster_reset();
        // A shown cursor is visible in phase 1 and hidden in phase 0. Starting from phase 1 makes
        // the later switch to 0 erase it, and lets a moved cursor show in its new cell.
        set_blink_phase(1);
        build_frame();
        show_newest();
        // Builds are told apart by the order number, which stays put when a pass finds nothing to
        // draw. The window side must agree, so is_new is compared as well.
        const int64_t first = frame_ring.last_built_order.load();
        if (c.move_cursor)
            at(5, 6);
        else
            set_blink_phase(0);
        build_frame();
        EXPECT_EQ(frame_ring.last_built_order.load() != first, c.builds);
        EXPECT_EQ(frame_show_newest().is_new, c.builds);
    }
}

// A cursor that moves while shown leaves nothing behind in its old cell.
TEST_F(FrameBuilder, ShownCursorMovingRedrawsItsOldCell)
{
    page->cursor_show = 1;
    page->cursor_first_line = 0;
    page->cursor_last_line = 15;
    set_blink_phase(1);
    print("ab", false);
    at(1, 1);
    build_frame();
    show_newest();
    EXPECT_EQ(solid_rows(newest_shown(), 0, 0, 0xFFAAAAAA).size(), 16u);
    at(1, 2);
    build_frame();
    frame_buffer* moved = newest_ready();
    ASSERT_NE(moved, nullptr);
    // The page's characters did not change between the passes; the cursor's move alone has to
    // bring the 'a' back.
    EXPECT_TRUE(cell_shows(moved, 0, 0, 'a', 0x07));
    EXPECT_EQ(solid_rows(moved, 1, 0, 0xFFAAAAAA).size(), 16u);
}

TEST_F(FrameBuilder, CursorShapes)
{
    struct shape_case {
        int first, last;
        // Pixel rows of a 16-row cell that the cursor fills. The line numbers are not taken
        // literally: 2-2 fills row 2, but 4-4 fills row 14 and 3-9 fills rows 8 to 15. A start
        // below the end line, as in 6-3, fills from row 3 to the bottom, while 5-0 draws nothing.
        std::vector<int> rows;
    };
    const shape_case cases[] = {
        {4, 4, {14}},
        {0, 0, {0}},
        {5, 0, {}},
        {6, 3, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {2, 2, {2}},
        {0, 3, {0, 1, 2, 3}},
        {1, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {2, 4, {12, 13, 14}},
        {3, 4, {13, 14}},
        {3, 5, {12, 13, 14}},
        {3, 9, {8, 9, 10, 11, 12, 13, 14, 15}},
        {20, 16, {}},
    };
    page->cursor_show = 1;
    set_blink_phase(1);
    // Cell column 4, row 2 counted from 0. It is blank, so solid rows found there come from the
    // cursor alone.
    at(3, 5);
    for (const auto& c : cases) {
        page->cursor_first_line = static_cast<uint8_t>(c.first);
        page->cursor_last_line = static_cast<uint8_t>(c.last);
        // Shapes that draw no rows need a frame too, because solid_rows reads the frame without a
        // null test.
        text_raster_reset();
        free_all();
        build_frame();
        EXPECT_EQ(solid_rows(newest_ready(), 4, 2, 0xFFAAAAAA), c.rows) << c.first << "-" << c.last;
    }
    // Blink phase 0 hides the cursor.
    set_blink_phase(0);
    text_raster_reset();
    build_frame();
    EXPECT_TRUE(solid_rows(newest_ready(), 4, 2, 0xFFAAAAAA).empty());

    int first, last;
    // The height matters: 4-4 lands on row 13 of a 14-row cell and row 7 of an 8-row cell, the
    // bottom row in both, but on row 14 of a 16-row cell, one above the bottom.
    EXPECT_TRUE(cursor_rows(4, 4, 14, first, last));
    EXPECT_EQ(first, 13);
    EXPECT_TRUE(cursor_rows(4, 4, 8, first, last));
    EXPECT_EQ(first, 7);
}

TEST_F(FrameBuilder, DeferredBreakShowsTheCursorOnTheNextRowExceptOnTheLastRow)
{
    page->cursor_show = 1;
    page->cursor_first_line = 0;
    page->cursor_last_line = 15;
    set_blink_phase(1);
    print(std::string(80, 'q'), false);
    // Row 1 is full and its line break is still pending, so the cursor is expected at the start of
    // the row below, cell 0, 1 counted from 0.
    page->wrap_pending = 2;
    build_frame();
    EXPECT_EQ(solid_rows(newest_ready(), 0, 1, 0xFFAAAAAA).size(), 16u);

    // No row follows the last one, so here the cursor has to stay in column 79 of row 24.
    at(25, 80);
    page->wrap_pending = 2;
    text_raster_reset();
    free_all();
    build_frame();
    EXPECT_EQ(solid_rows(newest_ready(), 79, 24, 0xFFAAAAAA).size(), 16u);
}

TEST_F(FrameBuilder, PaletteChangeAnywhereRedrawsEverything)
{
    print("P");
    build_frame();
    show_newest();
    frame_buffer* shown = &frame_ring.frames[2];
    // Attributes select only entries 0 to 15, so no cell uses entry 200; changing it must still
    // cause a full redraw.
    page->palette[200] = 0xFF123456;
    shown->pixels[0] = 0xDEADBEEF;  // would be copied by a partial redraw
    build_frame();
    frame_buffer* redrawn = newest_ready();
    ASSERT_NE(redrawn, nullptr);
    EXPECT_TRUE(cell_shows(redrawn, 0, 0, 'P', 0x07));
}

TEST_F(FrameBuilder, FourteenRowAndDoubleWidthFonts)
{
    image_set_font(14, page);
    print("_");
    build_frame();
    frame_buffer* frame = newest_ready();
    // 25 rows of 14 pixels make 350.
    EXPECT_EQ(frame->height, 25 * 14);
    // Glyph row 13 (the underscore) is cell row 12; glyph rows 0 and 15 never show.
    EXPECT_THAT(solid_rows(frame, 0, 0, 0xFFAAAAAA, 14), ElementsAre(12));

    free_all();
    int32_t narrow = image_new(40, 25, 0);
    screen_image* forty = image_at(narrow);
    image_set_font(17, forty);
    // A cell is two bytes, character then attribute, so offsets 0 and 2 are the characters of the
    // first two cells. The attributes stay as the new image has them.
    forty->data[0] = 219;
    forty->data[2] = 'A';
    // From here build_frame draws this image instead of the page. Its 40 columns of 16 pixels
    // again make 640.
    display_image.store(forty);
    for (int32_t path = 0; path < text_raster_path_count(); ++path) {
        if (!text_raster_use_path(path))
            continue;
        text_raster_reset();
        free_all();
        build_frame();
        frame = newest_ready();
        EXPECT_EQ(frame->width, 640);
        EXPECT_EQ(solid_rows(frame, 0, 0, 0xFFAAAAAA, 16, 16).size(), 16u);
        // Each glyph pixel of 'A' is two frame pixels wide.
        for (int r = 0; r < 16; ++r)
            for (int p = 0; p < 16; ++p) {
                // The second cell starts at pixel 16, and p / 2 maps two frame pixels to each
                // glyph pixel: p 0 and 1 read glyph pixel 0, p 14 and 15 read pixel 7.
                uint32_t want = glyphs_8x16['A' * 128 + r * 8 + p / 2] ? 0xFFAAAAAA : 0xFF000000;
                ASSERT_EQ(frame->pixels[r * 640 + 16 + p], want) << "row " << r << " pixel " << p << " path " << path;
            }
    }
    // The chosen path outlasts a build, so it is put back for the tests that follow.
    text_raster_use_fastest_path();
}

TEST_F(FrameBuilder, RingRecyclesTheOldestReadyFrameAndNeverTheShownOne)
{
    for (int i = 0; i < 3; ++i) {
        print("x", false);
        build_frame();
    }
    // Buffers were taken from the highest free index down.
    EXPECT_EQ(frame_order(&frame_ring.frames[2]), 1);
    EXPECT_EQ(frame_order(&frame_ring.frames[1]), 2);
    EXPECT_EQ(frame_order(&frame_ring.frames[0]), 3);
    // The newest frame is marked shown by hand and keeps order 3. That leaves orders 1 and 2 ready
    // and no buffer free, so the next pass must take back a ready one.
    set_state(frame_ring.frames[0], FRAME_SHOWN);
    print("y", false);
    build_frame();
    EXPECT_EQ(frame_order(&frame_ring.frames[2]), 4) << "the ready frame with the smaller order is reused";
    EXPECT_EQ(frame_state(&frame_ring.frames[0]), FRAME_SHOWN);
}

TEST_F(FrameBuilder, AutodisplayOnceAndTheHoldHandshake)
{
    // -1 asks for a single pass: the builder sets it to 0 once that pass is done.
    autodisplay.store(-1);
    build_frame();
    EXPECT_EQ(autodisplay.load(), 0);

    // 1 asks the builder to stop and 2 is its answer, given at its next pass. Setting 0 afterwards
    // releases it, or later builds would stay held.
    builder_hold.store(1);
    const int64_t before = frame_ring.last_built_order.load();
    build_frame();
    EXPECT_EQ(builder_hold.load(), 2);
    EXPECT_EQ(frame_ring.last_built_order.load(), before) << "a held builder takes no buffer";
    builder_hold.store(0);
}

TEST_F(FrameBuilder, NoFreeOrReadyBufferIsAnAlert)
{
    // Static, so that the lambda can write to it without a capture.
    static std::string alert;
    message_box_responder = [](const char* text, const char*, uint32_t) {
        alert = text;
        return ANSWER_OK;
    };
    // Only free and ready buffers can be taken; with each one shown the pass finds none.
    for (auto& frame : frame_ring.frames)
        set_state(frame, FRAME_SHOWN);
    build_frame();
    EXPECT_EQ(alert, "Software frame buffer: Failed to find available frame");
    message_box_responder = nullptr;
}

// Every glyph-drawing path this target has (vector ones where there are
// any, plain code everywhere) draws the same frame as the plain one.
TEST_F(FrameBuilder, EveryGlyphDrawingPathDrawsThePlainPathsPixels)
{
    // Both factors are odd, so the low bytes run through all 256 characters and all 256 attributes
    // within the 2000 cells.
    for (int i = 0; i < 80 * 25; ++i) {
        page->data[2 * i] = static_cast<uint8_t>(i * 7);
        page->data[2 * i + 1] = static_cast<uint8_t>(i * 13);
    }
    const int32_t paths = text_raster_path_count();
    std::vector<std::vector<uint32_t>> pictures(paths);
    // The plain path has the last index. Going downwards draws its picture first, as the reference
    // for the others.
    for (int32_t path = paths - 1; path >= 0; --path) {
        if (!text_raster_use_path(path))
            continue;
        text_raster_reset();
        free_all();
        build_frame();
        const frame_buffer* frame = newest_ready();
        // The pixels are copied out because the next round frees the buffers and may draw over
        // them.
        pictures[path].assign(frame->pixels, frame->pixels + 640 * 400);
        // Column 3 of row 2 is cell 2 * 80 + 3 = 163, with character 163 * 7 mod 256 = 117 and
        // attribute 163 * 13 mod 256 = 0x47.
        EXPECT_TRUE(cell_shows(frame, 3, 2, page->data[2 * 163], page->data[2 * 163 + 1] & 0x7F)) << "path " << path;
        EXPECT_TRUE(pictures[path] == pictures[paths - 1]) << "path " << path << " differs from the plain one";
    }
    text_raster_use_fastest_path();
}

// Each frame starts from the buffer's own older picture and copies only the
// rows changed since, followed back through the frames in between; whether
// the window took every frame or skipped some, each frame must show every
// cell as the page has it.
TEST_F(FrameBuilder, FramesBuiltFromOlderPicturesShowEveryCell)
{
    print("first row");
    build_frame();
    show_newest();
    // Some places are written twice, such as "three" and then "THREE", so a row wrongly kept from
    // an older picture shows the old text. The empty last step is a pass over an unchanged page.
    const struct step {
        int row, column;
        const char* text;
        bool shown;
    } steps[] = {
        {3, 1, "three", true},  {20, 5, "twenty", true}, {3, 1, "THREE", false}, {12, 1, "twelve", false},
        {24, 70, "last", true}, {1, 1, "FIRST", false},  {7, 9, "seven", true},  {20, 5, "TWENTY", true},
        {0, 0, "", true},
    };
    for (const step& s : steps) {
        if (s.text[0]) {
            at(s.row + 1, s.column + 1);
            print(s.text, false);
        }
        build_frame();
        if (s.shown)
            show_newest();
        // The newest frame may be ready or already shown, depending on the step, so newest_ready
        // would not do here.
        const frame_buffer* frame = frame_newest_held();
        ASSERT_NE(frame, nullptr);
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column)
                ASSERT_TRUE(cell_shows(frame, column, row, static_cast<uint8_t>(row_text(row + 1)[column]),
                                       attribute_at(row + 1, column + 1)))
                    << "after \"" << s.text << "\" at row " << s.row;
    }
}

TEST_F(FrameBuilder, FramesCarryTheScreensCharactersOnlyForAPresenterThatAsks)
{
    // A presenter that asks for pixels alone, as the GL window does.
    const uint8_t asked_at_start = frame_text_wanted.load();
    // The setting is shared by the whole program, so its old value is saved first and put back at
    // the end.
    frame_text_wanted.store(0);
    print("first row");
    build_frame();
    show_newest();
    ASSERT_NE(frame_newest_held(), nullptr);
    EXPECT_TRUE(frame_newest_held()->text.empty());

    // The page's canvas asks for the characters too. The first frame after
    // that has no older text to start from: every row is made.
    frame_text_wanted.store(1);
    const struct step {
        int row, column;
        const char* text;
        bool shown;
        // The bottom is exclusive: 20, 21 means row 20 alone. The band counts from the frame built
        // just before, even if that one was never shown: after the unshown "THREE" in row 3,
        // "twelve" reports only 12, 13.
        int band_top, band_bottom;  // rows of characters made afresh
    } steps[] = {
        {3, 1, "three", true, 0, 25},  {20, 5, "twenty", true, 20, 21}, {3, 1, "THREE", false, 3, 4},
        {12, 1, "twelve", false, 12, 13}, {24, 70, "last", true, 24, 25}, {7, 9, "seven", true, 7, 8},
    };
    for (const step& s : steps) {
        at(s.row + 1, s.column + 1);
        print(s.text, false);
        build_frame();
        if (s.shown)
            show_newest();
        const frame_buffer* frame = frame_newest_held();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->text_columns, 80);
        ASSERT_EQ(frame->text_rows, 25);
        ASSERT_EQ(frame->text.size(), 80u * 25u);
        EXPECT_EQ(frame->text_band_top, s.band_top) << s.text;
        EXPECT_EQ(frame->text_band_bottom, s.band_bottom) << s.text;
        // Rows outside the band have to be right as well, so text from earlier frames must have
        // been carried over.
        for (int row = 0; row < 25; ++row)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame->text.data()) + row * 80, 80), row_text(row + 1))
                << "row " << row << " after \"" << s.text << "\"";
    }
    frame_text_wanted.store(asked_at_start);
}

TEST_F(FrameBuilder, AReaderThatBeginsToListenGetsTheWholeScreenAndTheCursorWithTheNextFrame)
{
    const uint8_t asked_at_start = frame_text_wanted.load();
    frame_text_wanted.store(0);
    print("Username: ", false);
    build_frame();
    show_newest();
    ASSERT_TRUE(frame_newest_held()->text.empty());
    // Nothing changed on the page: without the refresh no pass builds.
    EXPECT_FALSE(build_frame());

    frame_text_wanted.store(FRAME_TEXT_FOR_READERS);
    // The refresh makes the next pass build although the page is unchanged, and that pass clears
    // the request.
    frame_text_refresh.store(1);
    ASSERT_TRUE(build_frame());
    EXPECT_EQ(frame_text_refresh.load(), 0);
    show_newest();
    const frame_buffer* frame = frame_newest_held();
    ASSERT_EQ(frame->text.size(), 80u * 25u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame->text.data()), 80), row_text(1));
    // "Username: " is ten characters, so the cursor stands in column 10 of row 0, counted from 0.
    EXPECT_EQ(frame->text_cursor_column, 10);
    EXPECT_EQ(frame->text_cursor_row, 0);

    at(12, 40);
    print("x", false);
    build_frame();
    show_newest();
    // The 'x' went into column 40 counted from 1, so the cursor after it is in column 41, which is
    // 40 counted from 0.
    EXPECT_EQ(frame_newest_held()->text_cursor_column, 40);
    EXPECT_EQ(frame_newest_held()->text_cursor_row, 11);
    frame_text_wanted.store(asked_at_start);
}
