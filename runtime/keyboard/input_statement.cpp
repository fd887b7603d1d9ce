#include "runtime/keyboard/input_statement.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/process_flags.h"
#include "runtime/display/display_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/text_to_number.h"
#include "runtime/platform/threads.h"
#include "runtime/screen/print.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/strings.h"

input_argument input_arguments[INPUT_MAX_VARIABLES + 1];

constexpr size_t INPUT_LINE_LIMIT = 255;

static void print_text(const std::string& text)
{
    print_string(string_from_literal(text.data(), static_cast<int32_t>(text.size())), false);
}

// Splits the candidate line into fields; false when its shape is refused
// (more fields than variables, text after a closing quote).
static bool split_fields(const std::string& line, bool line_input, int32_t count, std::vector<std::string>& fields)
{
    fields.assign(1, std::string());
    int quote = 0;
    bool field_start = true;
    for (char c : line) {
        if (c == ',' && quote != 1 && !line_input) {
            quote = 0;
            if (static_cast<int32_t>(fields.size()) + 1 > count)
                return false;
            fields.emplace_back();
            field_start = true;
        } else if (c == '"' && field_start && !line_input) {
            quote = 1;
            field_start = false;
        } else if (c == '"' && quote == 1) {
            quote = 2;
        } else if (quote == 2) {
            return false;
        } else {
            fields.back() += c;
            field_start = false;
        }
    }
    return true;
}

static void clear_variables(int32_t count)
{
    for (int32_t i = 1; i <= count; ++i) {
        const input_argument& argument = input_arguments[i];
        if (argument.type & TYPE_STRING) {
            auto* target = static_cast<string_descriptor*>(argument.target);
            if (target->is_fixed)
                std::memset(target->chars, ' ', target->length);
            else
                string_assign(target, string_from_literal("", 0));
        } else if (!(argument.type & TYPE_VALIDATE_ONLY)) {
            // An extended target holds its 80-bit value in 10 bytes.
            const uint32_t bits = argument.type & TYPE_SIZE_MASK;
            std::memset(argument.target, 0, bits == 256 ? 10 : bits / 8);
        }
    }
}

// Redraws the typed line from the snapshot taken at the start, so that a
// refused key or a Backspace leaves the screen as typing made it.
struct input_redraw {
    int32_t real_dest, snapshot, work;
    int16_t cursor_x, cursor_y;
    uint8_t wrap_pending;

    void draw(const std::string& line) const
    {
        page_copy(snapshot, work);
        dest_select(work);
        dest_image->cursor_x = cursor_x;
        dest_image->cursor_y = cursor_y;
        dest_image->wrap_pending = wrap_pending;
        for (char c : line)
            print_text(std::string(1, c));
        const screen_image* drawn = dest_image;
        dest_select(real_dest);
        page_copy(work, real_dest);
        dest_image->cursor_x = drawn->cursor_x;
        dest_image->cursor_y = drawn->cursor_y;
        dest_image->wrap_pending = drawn->wrap_pending;
    }
};

// The input cursor on a bitmap: the cell at the text cursor inverted by XOR
// with the foreground colour, or a one-pixel bar with loaded fonts and in
// the 8-bit and true-colour modes, where it blinks every 512 ms.
static bool input_cursor_is_bar(const screen_image* image)
{
    return image->font >= 32 || image->compatible_mode == 256 || image->compatible_mode == 32;
}

static bool input_cursor_wanted(const screen_image* image)
{
    return !input_cursor_is_bar(image) || (clock_ms() & 512) == 0;
}

static void input_cursor_invert(screen_image* image)
{
    const int32_t w = font_width[image->font % FONT_TABLE_SIZE], h = font_height[image->font % FONT_TABLE_SIZE];
    const int32_t left = (image->cursor_x - 1) * w, top = (image->cursor_y - 1) * h;
    const int32_t width = input_cursor_is_bar(image) ? 1 : w;
    for (int32_t y = top; y < top + h && y < image->height; ++y)
        for (int32_t x = left; x < left + width && x < image->width; ++x) {
            const size_t at = size_t(y) * image->width + x;
            if (image->bytes_per_pixel == 1)
                image->data[at] ^= static_cast<uint8_t>(image->color & image->mask);
            else
                reinterpret_cast<uint32_t*>(image->data)[at] ^= image->color;
        }
}

void input_statement(int32_t count, bool newline)
{
    if (new_error)
        return;
    const int32_t saved_autodisplay = autodisplay.exchange(1);
    const int32_t saved_source = source_handle();
    source_select(dest_handle());

    input_redraw redraw{};
    redraw.real_dest = dest_handle();
    redraw.snapshot = image_copy(redraw.real_dest);
    if (redraw.snapshot == -1)
        error_raise(516);
    redraw.work = image_copy(redraw.real_dest);
    if (redraw.work == -1)
        error_raise(517);
    redraw.cursor_x = dest_image->cursor_x;
    redraw.cursor_y = dest_image->cursor_y;
    redraw.wrap_pending = dest_image->wrap_pending;

    bool line_input = false;
    if ((input_arguments[1].type & TYPE_STRING) && (input_arguments[1].type & TYPE_LINE_INPUT)) {
        line_input = true;
        input_arguments[1].type &= ~TYPE_LINE_INPUT;
    }
    const uint8_t saved_cursor_show = dest_image->cursor_show;
    dest_image->cursor_show = 1;
    clear_variables(count);

    const uint32_t mark = temp_count;
    std::string candidate, accepted;
    std::vector<std::string> fields;
    int tab_spaces = 0;
    bool judge = false;
    for (;;) {
        if (judge) {
            bool valid = split_fields(candidate, line_input, count, fields);
            if (valid) {
                const input_argument& argument = input_arguments[fields.size()];
                valid = numeric_field_accept(fields.back(), argument.type, argument.target);
            }
            temp_release(mark, 0);
            if (valid) {
                accepted = candidate;
            } else if (!candidate.empty()) {
                candidate.pop_back();
                redraw.draw(candidate);
                temp_release(mark, 0);
                continue;
            }
            judge = false;
        }

        // Wait for a one-character key.
        uint8_t key;
        bool cursor_drawn = false;
        for (;;) {
            if (!dest_image->text && input_cursor_wanted(dest_image) != cursor_drawn) {
                input_cursor_invert(dest_image);
                cursor_drawn = !cursor_drawn;
            }
            std::string typed;
            if (tab_spaces > 0) {
                --tab_spaces;
                typed = " ";
            } else {
                platform_sleep_ms(10);
                const string_descriptor* k = inkey();
                typed.assign(reinterpret_cast<const char*>(k->chars), k->length);
            }
            temp_release(mark, 0);
            if (stop_flag.load())
                return;
            if (typed.size() == 1) {
                key = static_cast<uint8_t>(typed[0]);
                break;
            }
        }
        if (cursor_drawn)
            input_cursor_invert(dest_image);

        switch (key) {
        case 7:
            print_text("\a");
            break;
        case 8:
            if (!candidate.empty()) {
                candidate.pop_back();
                redraw.draw(candidate);
                judge = true;
            }
            break;
        case 9:
            tab_spaces = 8 - static_cast<int>(accepted.size() & 7);
            break;
        case 10:
        case 11:
        case 12:
        case 28:
        case 29:
        case 30:
        case 31:
            break;
        case 13: {
            if (newline)
                print_string(empty_string, true);
            dest_image->cursor_show = saved_cursor_show;
            image_free(redraw.snapshot);
            image_free(redraw.work);
            temp_release(mark, 0);
            if (saved_autodisplay == 0) {
                autodisplay.store(-1);
                while (autodisplay.load() != 0 && !stop_flag.load())
                    platform_sleep_ms(1);
            }
            source_select(saved_source);
            return;
        }
        default:
            if (accepted.size() >= INPUT_LINE_LIMIT)
                break;
            accepted += static_cast<char>(key);
            print_text(std::string(1, static_cast<char>(key)));
            temp_release(mark, 0);
            candidate = accepted;
            judge = true;
            break;
        }
    }
}
