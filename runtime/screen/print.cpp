/*
 * Prints strings to the destination image, as character cells on a text page or as glyph pixels on
 * a bitmap. print_string first settles a break left pending by an earlier call, then passes each
 * character to print_control and, if that declines it, to print_write, which draws at the cursor,
 * advances it and wraps. A character that fills the last column at the end of the output only sets
 * wrap_pending, so the page does not scroll until more text comes. Cursor position and pending
 * break live in the image and carry over from one call to the next.
 */
#include "runtime/screen/print.h"

#include <cstring>

#include "runtime/core/display_flags.h"
#include "runtime/screen/glyphs.h"
#include "runtime/errors/error_raise.h"
#include "runtime/platform/threads.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_store.h"

// Glyph rows of a built-in font drawn on a bitmap, 0 for other fonts.
static int32_t builtin_glyph_height(uint32_t font)
{
    return font == 8 || font == 14 || font == 16 ? font_height[font] : 0;
}

static void put_pixel(screen_image* image, int32_t x, int32_t y, uint32_t colour)
{
    // Clipping is done per pixel, so a glyph that crosses an edge is cut off there instead of
    // writing outside the image.
    if (x < 0 || y < 0 || x >= image->width || y >= image->height)
        return;
    size_t at = size_t(y) * image->width + x;
    if (image->bytes_per_pixel == 1) {
        image->data[at] = static_cast<uint8_t>(colour & image->mask);
        return;
    }
    auto* pixel = reinterpret_cast<uint32_t*>(image->data) + at;
    uint32_t alpha = colour >> 24;
    if (image->no_blend || alpha == 255) {
        *pixel = colour;
        return;
    }
    // Alpha blend over what is there, keeping the destination's alpha.
    uint32_t old = *pixel, blended = old & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each colour byte is mixed separately and rounded down: 200 over 100 with alpha 128 gives
        // (25600 + 12700) / 255 = 150.
        uint32_t a = colour >> shift & 0xFF, b = old >> shift & 0xFF;
        blended |= ((a * alpha + b * (255 - alpha)) / 255) << shift;
    }
    *pixel = blended;
}

// Draws without moving the cursor. A text cell is addressed with no range check, so the caller
// must keep the cursor inside the page.
void put_char_at_cursor(uint8_t code)
{
    screen_image* image = dest_image;
    const int32_t x = image->cursor_x, y = image->cursor_y;
    if (image->text) {
        uint8_t* cell = image->data + (size_t(y - 1) * image->width + (x - 1)) * 2;
        cell[0] = code;
        cell[1] = text_attribute(image, image->background_color);
        return;
    }
    const int32_t rows = builtin_glyph_height(image->font);
    if (!rows)
        return;  // loaded fonts are drawn by their own facility
    // Glyphs hold one byte per pixel, 8 to a row. The 14-row font takes rows 1 to 14 of the 16-row
    // glyph, hence the skip of 8 bytes.
    const uint8_t* glyph = rows == 8 ? glyphs_8x8 + code * 64 : glyphs_8x16 + code * 128 + (rows == 14 ? 8 : 0);
    const int32_t left = (x - 1) * 8, top = (y - 1) * rows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t p = 0; p < 8; ++p) {
            // Mode 1 leaves the background pixels alone, mode 2 leaves the glyph's own pixels
            // alone, and mode 3 draws both.
            bool set = glyph[r * 8 + p] != 0;
            if (set && image->print_mode != 2)
                put_pixel(image, left + p, top + r, image->color);
            else if (!set && image->print_mode != 1)
                put_pixel(image, left + p, top + r, image->background_color);
        }
}

void print_newline()
{
    screen_image* image = dest_image;
    image->cursor_y += 1;
    image->cursor_x = 1;
    // Scrolling is needed only when the cursor has left the text window at the bottom.
    if (image->cursor_y <= image->bottom_row) {
        display_page_changed();
        return;
    }
    const int32_t top = image->top_row, bottom = image->bottom_row;
    if (image->text) {
        const size_t row_bytes = size_t(image->width) * 2;
        uint8_t* first = image->data + size_t(top - 1) * row_bytes;
        // Source and target overlap, which memmove allows. A window of rows 1 to 25 moves 24 rows
        // up by one, and rows outside the window stay put.
        std::memmove(first, first + row_bytes, size_t(bottom - top) * row_bytes);
        uint8_t* last = image->data + size_t(bottom - 1) * row_bytes;
        const uint8_t attribute = text_attribute(image, image->background_color);
        for (int32_t column = 0; column < image->width; ++column) {
            last[2 * column] = ' ';
            last[2 * column + 1] = attribute;
        }
    } else {
        const int32_t glyph_rows = font_height[image->font % FONT_TABLE_SIZE];
        const size_t line = size_t(image->width) * image->bytes_per_pixel;
        const size_t text_row = line * glyph_rows;
        uint8_t* first = image->data + size_t(top - 1) * text_row;
        std::memmove(first, first + text_row, size_t(bottom - top) * text_row);
        // The height test stops the clearing when the last text row reaches below the bitmap.
        for (int32_t y = (bottom - 1) * glyph_rows; y < bottom * glyph_rows && y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x) {
                if (image->bytes_per_pixel == 1)
                    image->data[size_t(y) * image->width + x] = static_cast<uint8_t>(image->background_color);
                else
                    reinterpret_cast<uint32_t*>(image->data)[size_t(y) * image->width + x] = image->background_color;
            }
    }
    image->cursor_y = static_cast<int16_t>(bottom);
    display_page_changed();
}

// Whether the character just written ran past the right edge.
static bool past_right_edge(const screen_image* image)
{
    if (image->text)
        return image->cursor_x > image->width;
    const int32_t w = font_width[image->font % FONT_TABLE_SIZE];
    // True when the cell at the cursor no longer fits whole. With 640 pixels and width 8, column
    // 80 fits (632 >= 632) and column 81 does not (632 < 640).
    return !(image->width - w >= w * (image->cursor_x - 1));
}

// A break left pending by a character written into the last column: text
// to print takes it, an empty PRINT that ends its line turns it into the
// break it asks for.
static void print_take_pending_break(screen_image* image, const string_descriptor* s, bool newline)
{
    if (!image->wrap_pending)
        return;
    // An empty string without a newline leaves the break pending. With a newline only the flag is
    // cleared here, because print_string then makes the one break itself.
    if (s->length > 0) {
        image->wrap_pending = 0;
        print_newline();
    } else if (newline) {
        image->wrap_pending = 0;
    }
}

// The control characters that move the cursor, clear the screen or sound;
// false for a character that is written.
static bool print_control(screen_image* image, uint8_t ch, int32_t columns)
{
    switch (ch) {
    case 28:
        // Moves right and wraps to the next row, but stays put at the end of the bottom row so
        // that it never scrolls.
        if (!(image->cursor_y >= image->bottom_row && image->cursor_x >= columns)) {
            image->cursor_x += 1;
            if (image->cursor_x > columns) {
                image->cursor_y += 1;
                image->cursor_x = 1;
            }
        }
        return true;
    case 29:
        // Moves left and wraps to the end of the row above; the top left corner of the window is
        // the stop.
        if (!(image->cursor_x == 1 && (image->cursor_y == image->top_row || image->cursor_y > image->bottom_row))) {
            image->cursor_x -= 1;
            if (image->cursor_x == 0) {
                image->cursor_y -= 1;
                image->cursor_x = static_cast<int16_t>(columns);
            }
        }
        return true;
    case 30:
        if (image->top_row < image->cursor_y && image->cursor_y <= image->bottom_row)
            image->cursor_y -= 1;
        return true;
    case 31:
        if (image->top_row <= image->cursor_y && image->cursor_y < image->bottom_row)
            image->cursor_y += 1;
        return true;
    case 12:
        cls(0, 0, 0);
        return true;
    case 11:
        image->cursor_x = 1;
        image->cursor_y = image->top_row;
        return true;
    case 7:
        platform_sleep_ms(250);
        return true;
    case 10:
    case 13:
        print_newline();
        return true;
    default:
        return false;
    }
}

// Writes one character (a tab as spaces up to and including the next column
// that is a multiple of 8) and wraps at the right edge: at once when more
// follows or the PRINT ends its line, otherwise as a pending break. True
// when the last write ended the line.
static bool print_write(screen_image* image, uint8_t ch, bool more_follows)
{
    const bool tab = ch == 9;
    bool line_ended;
    bool again;
    do {
        // The column is kept from before the advance because it decides when a tab is done: from
        // column 3 it writes six spaces, columns 3 to 8. If the line breaks on the way, the spaces
        // go on in the next row.
        const int32_t written_at = image->cursor_x;
        put_char_at_cursor(tab ? ' ' : ch);
        image->cursor_x += 1;
        line_ended = false;
        if (past_right_edge(image)) {
            if (more_follows || (tab && written_at % 8 != 0)) {
                print_newline();
                line_ended = true;
            } else {
                // The cursor is pulled back to the last column, so it stays on the page while the
                // break is pending.
                image->cursor_x = static_cast<int16_t>(
                    image->text ? image->width : image->width / font_width[image->font % FONT_TABLE_SIZE]);
                image->wrap_pending = 1;
            }
        }
        again = tab && written_at % 8 != 0;
    } while (again);
    return line_ended;
}

void print_string(const string_descriptor* s, bool newline)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    print_take_pending_break(image, s, newline);
    const int32_t columns = image_columns(image);
    bool line_ended = false;
    for (int32_t i = 0; i < s->length; ++i) {
        // A control character leaves this false, so a string that ends in character 13 and is
        // printed with newline breaks the line twice.
        line_ended = false;
        const uint8_t ch = s->chars[i];
        if (print_control(image, ch, columns))
            continue;
        line_ended = print_write(image, ch, newline || i + 1 < s->length);
    }
    if (newline && !line_ended)
        print_newline();
    display_page_changed();
}

void print_fit_check(const string_descriptor* s)
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    // A pending break already sends the text to a new line, and from column 1 a break would gain
    // no room.
    if (image->wrap_pending || image->cursor_x == 1)
        return;
    if (image->text) {
        // At column 75 of 80, six characters end exactly in column 80 and stay; seven would reach
        // 81 and go to the next line.
        if (image->cursor_x + s->length - 1 > image->width)
            print_newline();
        return;
    }
    const int32_t w = font_width[image->font % FONT_TABLE_SIZE];
    if ((image->cursor_x - 1) * w + s->length * w > image->width)
        print_newline();
}

void print_comma()
{
    if (new_error)
        return;
    screen_image* image = dest_image;
    if (image->wrap_pending) {
        print_newline();
        image->wrap_pending = 0;
        return;
    }
    const int32_t columns = image_columns(image);
    // The space comes before the test, so a comma at a zone start moves on to the next zone. With
    // 80 columns the stops are 15, 29, 43 and 57; column 71 lacks room for a full zone, so the
    // spaces run on to the edge.
    for (;;) {
        print_string(one_space_string, false);
        const int32_t x = image->cursor_x;
        if (x == 1 || ((x - 1) % 14 == 0 && x <= columns - 13) || x >= columns)
            return;
    }
}
