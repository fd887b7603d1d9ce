#include "runtime/keyboard/input_statement.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/numeric_field.h"
#include "runtime/screen/print.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/temporaries.h"

input_argument input_arguments[INPUT_MAX_VARIABLES + 1];

constexpr size_t INPUT_LINE_LIMIT = 255;
// The longest INPUT blocks at a time while it waits for the display side to
// show the finished line; the frame builder wakes it when it has.
constexpr int64_t INPUT_DISPLAY_WAIT_MS = 16;
// The longest INPUT on a text page blocks at a time waiting for a key; every
// thread that has something for it wakes it sooner.
constexpr int64_t INPUT_KEY_WAIT_MS = 1000;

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
                string_assign(target, string_literal<"">());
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
        display_page_changed();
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

// One INPUT statement's working state, from its first key to Enter.
struct input_session {
    int32_t count = 0;           // variables to fill
    bool newline = false;        // Enter ends the line on the screen
    bool line_input = false;     // the whole line goes to one string
    int32_t saved_autodisplay = 0;
    int32_t saved_source = 0;
    uint8_t saved_cursor_show = 0;
    uint32_t mark = 0;           // temporaries released down to it after every step
    input_redraw redraw{};
    std::string candidate;       // the line with the key being judged
    std::string accepted;        // the line as last accepted
    std::vector<std::string> fields;
    int tab_spaces = 0;          // spaces a Tab still has to type
    bool judge = false;          // the candidate waits for the judge
};

// Saves what INPUT changes, takes the two page copies the redraw needs and
// clears the variables.
static void input_begin(input_session& in)
{
    in.saved_autodisplay = autodisplay.exchange(1);
    in.saved_source = source_handle();
    source_select(dest_handle());

    in.redraw.real_dest = dest_handle();
    in.redraw.snapshot = image_copy(in.redraw.real_dest);
    if (in.redraw.snapshot == -1)
        error_raise(516);
    in.redraw.work = image_copy(in.redraw.real_dest);
    if (in.redraw.work == -1)
        error_raise(517);
    in.redraw.cursor_x = dest_image->cursor_x;
    in.redraw.cursor_y = dest_image->cursor_y;
    in.redraw.wrap_pending = dest_image->wrap_pending;

    if ((input_arguments[1].type & TYPE_STRING) && (input_arguments[1].type & TYPE_LINE_INPUT)) {
        in.line_input = true;
        input_arguments[1].type &= ~TYPE_LINE_INPUT;
    }
    in.saved_cursor_show = dest_image->cursor_show;
    dest_image->cursor_show = 1;
    display_page_changed();
    clear_variables(in.count);
    in.mark = temp_count;
}

// Judges the candidate line: accepted, it becomes the line; refused, its
// last key is taken back off the screen. False when the refusal leaves
// another candidate to judge at once.
static bool input_judge(input_session& in)
{
    bool valid = split_fields(in.candidate, in.line_input, in.count, in.fields);
    if (valid) {
        const input_argument& argument = input_arguments[in.fields.size()];
        valid = numeric_field_accept(in.fields.back(), argument.type, argument.target);
    }
    temp_release(in.mark, 0);
    if (valid) {
        in.accepted = in.candidate;
    } else if (!in.candidate.empty()) {
        in.candidate.pop_back();
        in.redraw.draw(in.candidate);
        temp_release(in.mark, 0);
        return false;
    }
    in.judge = false;
    return true;
}

// Waits for a one-character key (or the next space of a Tab), keeping the
// bitmap cursor drawn while it waits. False when the program is stopping.
static bool input_wait_key(input_session& in, uint8_t& key)
{
    bool cursor_drawn = false;
    for (;;) {
        if (!dest_image->text && input_cursor_wanted(dest_image) != cursor_drawn) {
            input_cursor_invert(dest_image);
            cursor_drawn = !cursor_drawn;
        }
        std::string typed;
        if (in.tab_spaces > 0) {
            --in.tab_spaces;
            typed = " ";
        } else if (dest_image->text && !key_wait(INPUT_KEY_WAIT_MS)) {
            // On a text page the display side blinks the cursor, so INPUT
            // sleeps until a key comes; Pause, Break and the end wake it too.
        } else {
            // INKEY$ itself blocks until a key comes or its short bound
            // passes, so the bitmap cursor of a graphics page, which INPUT
            // draws, still blinks on time.
            const string_descriptor* k = inkey();
            typed.assign(reinterpret_cast<const char*>(k->chars), k->length);
        }
        temp_release(in.mark, 0);
        if (stop_flag.load())
            return false;
        if (typed.size() == 1) {
            key = static_cast<uint8_t>(typed[0]);
            break;
        }
    }
    if (cursor_drawn)
        input_cursor_invert(dest_image);
    return true;
}

// Enter: ends the line, gives back what INPUT changed and, when the program
// had automatic display off, waits until the display side has shown the page.
static void input_end(input_session& in)
{
    if (in.newline)
        print_string(empty_string, true);
    dest_image->cursor_show = in.saved_cursor_show;
    display_page_changed();
    image_free(in.redraw.snapshot);
    image_free(in.redraw.work);
    temp_release(in.mark, 0);
    if (in.saved_autodisplay == 0) {
        autodisplay.store(-1);
        display_page_changed();
        for (;;) {
            const uint32_t seen = wake_sequence(program_wake);
            if (autodisplay.load() == 0 || stop_flag.load())
                break;
            program_wait(seen, INPUT_DISPLAY_WAIT_MS);
        }
    }
    source_select(in.saved_source);
}

// The line editor's answer to one key other than Enter.
static void input_edit(input_session& in, uint8_t key)
{
    switch (key) {
    case 7:
        print_text("\a");
        break;
    case 8:
        if (!in.candidate.empty()) {
            in.candidate.pop_back();
            in.redraw.draw(in.candidate);
            in.judge = true;
        }
        break;
    case 9:
        in.tab_spaces = 8 - static_cast<int>(in.accepted.size() & 7);
        break;
    case 10:
    case 11:
    case 12:
    case 28:
    case 29:
    case 30:
    case 31:
        break;
    default:
        if (in.accepted.size() >= INPUT_LINE_LIMIT)
            break;
        in.accepted += static_cast<char>(key);
        print_text(std::string(1, static_cast<char>(key)));
        temp_release(in.mark, 0);
        in.candidate = in.accepted;
        in.judge = true;
        break;
    }
}

void input_statement(int32_t count, bool newline)
{
    if (new_error)
        return;
    input_session in;
    in.count = count;
    in.newline = newline;
    input_begin(in);
    for (;;) {
        if (in.judge && !input_judge(in))
            continue;
        uint8_t key = 0;
        if (!input_wait_key(in, key))
            return;
        if (key == 13) {
            input_end(in);
            return;
        }
        input_edit(in, key);
    }
}
