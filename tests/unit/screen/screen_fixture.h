// The default 80 x 25 text screen, fresh for each test, and readers of its
// cells.
#pragma once

#include "runtime/screen/palettes.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/screen/print.h"
#include "runtime/screen/screen_image.h"
#include "tests/unit/strings/string_fixture.h"

// The helpers work on dest_image, the current destination, so after dest_select they follow the
// new image, while page still points at the text page.
class TextScreen : public StringRuntime {
protected:
    void SetUp() override
    {
        StringRuntime::SetUp();
        font_tables_init();
        image_table_init();
        palettes_init();
        text_screen_setup();
        image_new(16, 16, 32);
        image_new(32, 32, 32);
        // Taken after the two extra images are made, so page is the destination a test really
        // starts with.
        page = dest_image;
    }

    static std::string row_text(int row, const screen_image* image = dest_image)
    {
        std::string text;
        // A cell is two bytes, character then attribute: at width 80, row 2 column 1 is at byte
        // (80 + 0) * 2 = 160.
        for (int column = 1; column <= image->width; ++column)
            text += static_cast<char>(image->data[((row - 1) * image->width + column - 1) * 2]);
        return text;
    }
    static uint8_t attribute_at(int row, int column, const screen_image* image = dest_image)
    {
        return image->data[((row - 1) * image->width + column - 1) * 2 + 1];
    }
    static std::string padded(const std::string& text, size_t width = 80)
    {
        // The text must not be longer than width, since the subtraction is unsigned.
        return text + std::string(width - text.size(), ' ');
    }
    // PRINT of the text, with or without the final line break.
    static void print(const std::string& text, bool newline = true)
    {
        print_string(literal(text), newline);
    }
    // Leaves wrap_pending alone; a test that needs it clear sets it itself.
    static void at(int row, int column)
    {
        dest_image->cursor_y = static_cast<int16_t>(row);
        dest_image->cursor_x = static_cast<int16_t>(column);
    }
    static std::pair<int, int> cursor() { return {dest_image->cursor_y, dest_image->cursor_x}; }

    screen_image* page = nullptr;
};
