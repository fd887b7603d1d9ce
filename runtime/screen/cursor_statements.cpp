/*
 * Clears the destination image, moves and shapes its text cursor, sets its text colours and limits
 * printing to a band of rows, all on the record dest_image points to. The four statements do
 * nothing while new_error is set, and check their arguments before changing anything, so a refused
 * one leaves the image as it was. The band that view_print sets bounds what cls clears and where
 * locate may go. A nonzero wrap_pending marks a line wrap still to come, which csrlin and
 * pos_function report as if it had happened.
 */
#include "runtime/screen/cursor_statements.h"

#include <cstring>

#include "runtime/core/display_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/screen/screen_image.h"

// Arguments count from 1 here, so a mask of binary 101 means the first and third were written.
static bool given(uint32_t presence, int argument)
{
    return presence >> (argument - 1) & 1;
}

// Rows count from 1 and both ends are filled. A cell is two bytes, character then attribute, so
// row 3 of an 80-column image starts at byte 2 * 80 * 2 = 320.
static void fill_rows(screen_image* image, int32_t first, int32_t last, uint8_t attribute)
{
    for (int32_t row = first; row <= last; ++row) {
        uint8_t* cell = image->data + size_t(row - 1) * image->width * 2;
        for (int32_t column = 0; column < image->width; ++column) {
            cell[2 * column] = ' ';
            cell[2 * column + 1] = attribute;
        }
    }
}

// end_y itself is not filled, and rows outside the image are skipped, so a text band may reach
// past the picture.
static void fill_pixel_rows(screen_image* image, int32_t first_y, int32_t end_y, uint32_t colour)
{
    for (int32_t y = first_y < 0 ? 0 : first_y; y < end_y && y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) {
            size_t at = size_t(y) * image->width + x;
            if (image->bytes_per_pixel == 1)
                image->data[at] = static_cast<uint8_t>(colour);
            else
                reinterpret_cast<uint32_t*>(image->data)[at] = colour;
        }
}

void cls(int32_t mode, uint32_t colour, uint32_t presence)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    const bool has_colour = given(presence, 2), has_mode = given(presence, 1);
    // The mask is the highest colour an image holds: with 4 bits it is 15, and colour 16 is
    // refused. A 32-bit image takes every value.
    if (has_colour && image->compatible_mode != 32 && colour > image->mask) {
        error_raise(5);
        return;
    }
    if (has_mode && (mode < 0 || mode > 2)) {
        error_raise(5);
        return;
    }
    if (!has_colour)
        colour = image->background_color;
    // The cursor goes to the top of the band, which is row 1 only while the band starts there.
    image->cursor_y = image->top_row;
    image->cursor_x = 1;
    image->draw_angle = 0.0;
    image->draw_scale = 1.0;
    display_page_changed();
    const int32_t rows = image_rows(image);
    if (image->text) {
        const uint8_t attribute = text_attribute(image, colour);
        // Without a mode the band and the last row are cleared, with 0 the whole screen, with 2
        // only the band. Mode 1 leaves the text cells alone.
        if (!has_mode) {
            fill_rows(image, image->top_row, image->bottom_row, attribute);
            fill_rows(image, rows, rows, attribute);
        } else if (mode == 0) {
            fill_rows(image, 1, rows, attribute);
        } else if (mode == 2) {
            fill_rows(image, image->top_row, image->bottom_row, attribute);
        }
        // The soft-key label line is never switched on, so there is nothing
        // to redraw on the last row.
        return;
    }
    const int32_t glyph_rows = font_height[image->font % FONT_TABLE_SIZE];
    if (has_mode && mode == 2) {
        // Rows become pixels: a band of rows 2 to 24 with a 16-pixel font clears y from 16 up to,
        // but not including, 384.
        fill_pixel_rows(image, (image->top_row - 1) * glyph_rows, image->bottom_row * glyph_rows, colour);
        return;
    }
    fill_pixel_rows(image, 0, image->height, colour);
    image->graphics_cursor[0] = image->width / 2.0f;
    image->graphics_cursor[1] = image->height / 2.0f;
}

void locate(int32_t row, int32_t column, int32_t visible, int32_t first_line, int32_t last_line, uint32_t presence)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    // These count the whole screen, not the band: with a band of 1 to 24 on 25 rows, row 25 is
    // still accepted below.
    const int32_t rows = image_rows(image), columns = image_columns(image);
    const bool has_row = given(presence, 1), has_column = given(presence, 2);
    // The start-up screen's switch to 80 x 50 text on a first LOCATE to rows
    // 26-50 belongs to the screen-mode statements, which are not built: such
    // rows are refused like any row outside the screen.
    if (has_row && (row < image->top_row || (row > image->bottom_row && row != rows))) {
        error_raise(5);
        return;
    }
    if ((has_column && (column < 1 || column > columns)) ||
        (given(presence, 3) && (visible < 0 || visible > 1)) ||
        (given(presence, 4) && (first_line < 0 || first_line > 31)) ||
        (given(presence, 5) && (last_line < 0 || last_line > 31))) {
        error_raise(5);
        return;
    }
    if (has_row)
        image->cursor_y = static_cast<int16_t>(row);
    if (has_column)
        image->cursor_x = static_cast<int16_t>(column);
    // Placing the cursor drops a pending wrap. With neither row nor column the wrap stays pending,
    // but its mark goes from 1 to 2.
    if (has_row || has_column)
        image->wrap_pending = 0;
    else if (image->wrap_pending == 1)
        image->wrap_pending = 2;

    display_page_changed();
    auto apply_shape = [&](screen_image* target) {
        if (given(presence, 3))
            target->cursor_show = static_cast<uint8_t>(visible);
        if (given(presence, 4))
            target->cursor_first_line = static_cast<uint8_t>(first_line);
        if (given(presence, 5))
            target->cursor_last_line = static_cast<uint8_t>(last_line);
    };
    // Pages share one cursor shape, so it is set on each of them until page_image_index gives 0;
    // the position above changes on the destination only.
    if (image->flags & IMAGE_IS_PAGE) {
        for (int32_t page = 0; int32_t index = page_image_index(page); ++page)
            apply_shape(image_at(index));
    } else {
        apply_shape(image);
    }
}

void color_statement(int32_t foreground, int32_t background, uint32_t presence)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    if (!image->text)
        return;  // graphics modes have their own colour rules
    if (given(presence, 3) || (given(presence, 1) && (foreground < 0 || foreground > 31)) ||
        (given(presence, 2) && (background < 0 || background > 15))) {
        error_raise(5);
        return;
    }
    if (given(presence, 1))
        image->color = static_cast<uint32_t>(foreground);
    // Backgrounds 8 to 15 are accepted but lose their high bit: 12 is stored as 4.
    if (given(presence, 2))
        image->background_color = static_cast<uint32_t>(background & 7);
}

void view_print(int32_t top, int32_t bottom, bool has_range)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    const int32_t rows = image_rows(image);
    if (has_range) {
        if (top < 1 || top > bottom || bottom > rows) {
            error_raise(5);
            return;
        }
        image->top_row = static_cast<int16_t>(top);
        image->bottom_row = static_cast<int16_t>(bottom);
        image->cursor_y = static_cast<int16_t>(top);
    } else {
        // Without a range the band takes in the last row too, which image_set_font leaves out.
        image->top_row = 1;
        image->bottom_row = static_cast<int16_t>(rows);
        image->cursor_y = 1;
    }
    image->cursor_x = 1;
    image->wrap_pending = 0;
    display_page_changed();
}

// With a wrap pending this is the row below, held at the band's end: in a band ending at 24, row
// 10 gives 11 and row 24 stays 24.
int32_t csrlin()
{
    const screen_image* image = dest_image;
    if (image->wrap_pending)
        return image->cursor_y < image->bottom_row ? image->cursor_y + 1 : int32_t{image->bottom_row};
    return image->cursor_y;
}

int32_t pos_function()
{
    const screen_image* image = dest_image;
    return image->wrap_pending ? 1 : image->cursor_x.load();
}
