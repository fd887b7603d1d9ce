/*
 * Answers a reader's questions about the terminal's text from the screen reader_view holds,
 * fetched anew on each call, so no state is kept here. unit_around turns an offset into the bounds
 * of a character, word or row, and string_at copies that unit out. The calls that take a boundary
 * go through granularity_of to the same path, so both styles of question agree. Cells and points
 * are worked out from the window's box and a fixed grid.
 */
#include "runtime/platform/x11/reader_text.h"

#include <atk/atk.h>

#include <string>

#include "runtime/platform/x11/reader_view.h"

// The screen's grid: every row and column the same size in the window.
constexpr int32_t SCREEN_COLUMNS = 80;
constexpr int32_t SCREEN_ROWS = 25;

static gchar* text_between(AtkText*, gint start, gint end)
{
    const reader_screen& screen = reader_view_screen();
    // A negative end, ATK's -1, means up to the end of the text.
    if (end < 0)
        end = reader_length(screen);
    // ATK's caller frees the result with g_free, so it gets a GLib copy, not the temporary
    // string's buffer.
    return g_strdup(reader_utf8(screen, start, end).c_str());
}

static gint character_count(AtkText*)
{
    return reader_length(reader_view_screen());
}

static gint caret_offset(AtkText*)
{
    return reader_caret_offset(reader_view_screen());
}

static gunichar character_at(AtkText*, gint offset)
{
    const reader_screen& screen = reader_view_screen();
    const std::string one = reader_utf8(screen, offset, offset + 1);
    // Decoded from UTF-8, since one character may take several bytes; 0 when the offset holds
    // none.
    return one.empty() ? 0 : g_utf8_get_char(one.c_str());
}

static bool blank(char code)
{
    return code == ' ' || code == 0;
}

// The unit of `granularity` around `offset`, as [start, end) offsets: a
// character, a word with the blanks after it, or a row with its line end
// (sentences and paragraphs are rows: the screen has no others).
static void unit_around(const reader_screen& screen, gint offset, AtkTextGranularity granularity, gint& start,
                        gint& end)
{
    const int32_t length = reader_length(screen);
    // The length itself is let through: it is the place after the last character.
    offset = offset < 0 ? 0 : offset > length ? length : offset;
    int32_t row = 0, column = 0;
    reader_position(screen, offset, row, column);
    const int32_t line = reader_line_start(screen, row);
    const int32_t rows = static_cast<int32_t>(screen.lines.size());
    const int32_t next_line = row + 1 < rows ? reader_line_start(screen, row + 1) : length;
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        start = offset;
        // At the end of the text the unit is empty, start equal to end.
        end = offset < length ? offset + 1 : offset;
        return;
    }
    // With no rows there is no lines[row] to look into, so a word request ends here too.
    if (granularity != ATK_TEXT_GRANULARITY_WORD || rows == 0) {
        start = line;
        end = next_line;
        return;
    }
    // A word starts at a character that follows a blank or the row's start;
    // a row's end ends its last word.
    const std::string& codes = screen.lines[row];
    const int32_t size = static_cast<int32_t>(codes.size());
    auto word_start = [&](int32_t at) { return at < size && !blank(codes[at]) && (at == 0 || blank(codes[at - 1])); };
    // In the row "go  east", column 3 (a blank) walks back to 0 and the word ends at 4, giving "go
    // "; column 5 walks back to 4 and runs to the row's end. Blanks that open a row have no word
    // before them and make a unit of their own.
    int32_t first = column < size ? column : size;
    while (first > 0 && !word_start(first))
        --first;
    // Starting one past `first` keeps the search from stopping at the word's own start.
    int32_t last = first + 1;
    while (last < size && !word_start(last))
        ++last;
    start = line + first;
    // The last word takes the line end with it, so units adjoin with no offset between them;
    // text_before and text_after step on that.
    end = last >= size ? next_line : line + last;
}

static gchar* string_at(AtkText*, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    const reader_screen& screen = reader_view_screen();
    unit_around(screen, offset, granularity, *start, *end);
    return g_strdup(reader_utf8(screen, *start, *end).c_str());
}

static AtkTextGranularity granularity_of(AtkTextBoundary boundary)
{
    // Start and end boundaries give the same unit; the line boundaries fall to the default.
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return ATK_TEXT_GRANULARITY_CHAR;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return ATK_TEXT_GRANULARITY_WORD;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        return ATK_TEXT_GRANULARITY_SENTENCE;
    default:
        return ATK_TEXT_GRANULARITY_LINE;
    }
}

static gchar* text_at(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    return string_at(text, offset, granularity_of(boundary), start, end);
}

// The unit before the one at `offset`, and the one after it.
static gchar* text_before(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    unit_around(reader_view_screen(), offset, granularity_of(boundary), *start, *end);
    if (*start == 0) {
        *end = 0;
        return g_strdup("");
    }
    // The offset just before this unit lies in the previous one; string_at then overwrites both
    // bounds.
    return text_at(text, *start - 1, boundary, start, end);
}

static gchar* text_after(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    const reader_screen& screen = reader_view_screen();
    unit_around(screen, offset, granularity_of(boundary), *start, *end);
    // No unit follows: the answer is an empty range at the end of this one.
    if (*end >= reader_length(screen) || *end == *start) {
        *start = *end;
        return g_strdup("");
    }
    return text_at(text, *end, boundary, start, end);
}

// A character's cell in the window.
static void character_box(AtkText*, gint offset, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
    int32_t left, top, window_width, window_height;
    reader_view_box(coords, left, top, window_width, window_height);
    int32_t row = 0, column = 0;
    reader_position(reader_view_screen(), offset, row, column);
    *width = window_width / SCREEN_COLUMNS;
    *height = window_height / SCREEN_ROWS;
    *x = left + column * window_width / SCREEN_COLUMNS;
    *y = top + row * window_height / SCREEN_ROWS;
}

static gint offset_at(AtkText*, gint x, gint y, AtkCoordType coords)
{
    int32_t left, top, width, height;
    reader_view_box(coords, left, top, width, height);
    // Past this test both divisors are positive and the point is inside the box, so the row is at
    // most 24 and the column at most 79.
    if (width <= 0 || height <= 0 || x < left || y < top || x >= left + width || y >= top + height)
        return -1;
    const reader_screen& screen = reader_view_screen();
    const int32_t row = (y - top) * SCREEN_ROWS / height;
    // Multiplied before dividing to keep precision: 485 pixels into a width of 960 is 485 * 80 /
    // 960, column 40.
    const int32_t column = (x - left) * SCREEN_COLUMNS / width;
    if (row >= static_cast<int32_t>(screen.lines.size()))
        return reader_length(screen);
    const int32_t size = static_cast<int32_t>(screen.lines[row].size());
    // A point right of the row's text gives the offset just after its last character.
    return reader_line_start(screen, row) + (column < size ? column : size);
}

// The caret follows the game's cursor alone.
static gboolean caret_set(AtkText*, gint)
{
    return FALSE;
}

static gint no_selections(AtkText*)
{
    return 0;
}

// GObject calls this through the type reader_objects_make registers; slots not set here stay as
// ATK left them.
void reader_text_interface_init(gpointer iface, gpointer)
{
    AtkTextIface* text = static_cast<AtkTextIface*>(iface);
    text->get_text = text_between;
    text->get_character_count = character_count;
    text->get_caret_offset = caret_offset;
    text->get_character_at_offset = character_at;
    text->get_string_at_offset = string_at;
    text->get_text_at_offset = text_at;
    text->get_text_before_offset = text_before;
    text->get_text_after_offset = text_after;
    text->get_character_extents = character_box;
    text->get_offset_at_point = offset_at;
    text->set_caret_offset = caret_set;
    text->get_n_selections = no_selections;
}
