// What a frame's text says to a reader, and what changed between two such
// screens.
#include "runtime/display/screen_reading.h"

#include <algorithm>

static bool blank_code(uint8_t code)
{
    return code == ' ' || code == 0;
}

reader_screen reading_screen_of(const uint8_t* codes, int32_t columns, int32_t rows, int32_t caret_column,
                                int32_t caret_row)
{
    reader_screen screen;
    if (columns <= 0 || rows <= 0)
        return screen;
    screen.caret_row = std::clamp(caret_row, 0, rows - 1);
    screen.caret_column = std::clamp(caret_column, 0, columns - 1);
    screen.lines.resize(rows);
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* cells = codes + size_t(row) * columns;
        int32_t width = columns;
        while (width > 0 && blank_code(cells[width - 1]))
            --width;
        // The caret's row reaches the caret, so that it stands in the text.
        if (row == screen.caret_row)
            width = std::max(width, screen.caret_column);
        std::string& line = screen.lines[row];
        line.resize(width);
        for (int32_t at = 0; at < width; ++at)
            line[at] = static_cast<char>(cells[at] == 0 ? ' ' : cells[at]);
    }
    return screen;
}

reader_update reading_whole(const reader_screen& screen)
{
    reader_update update;
    update.kind = READER_ROWS;
    for (int32_t row = 0; row < static_cast<int32_t>(screen.lines.size()); ++row)
        update.rows.push_back(row);
    return update;
}

static bool all_blank(const std::string& codes)
{
    return std::all_of(codes.begin(), codes.end(), [](char c) { return blank_code(static_cast<uint8_t>(c)); });
}

// The one row's change as an edit at the caret, when it is one: the span
// that differs, [start, start + removed) before and [start, start +
// inserted) after, found from the common start and end of the two rows.
static bool edit_at_caret(const std::string& before, const std::string& after, int32_t caret_before,
                          int32_t caret_after, reader_update& update)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    size_t tail = 0;
    while (tail < shorter - start && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::string removed = before.substr(start, before.size() - tail - start);
    const std::string inserted = after.substr(start, after.size() - tail - start);
    const int32_t first = static_cast<int32_t>(start);
    const int32_t removed_end = first + static_cast<int32_t>(removed.size());
    const int32_t inserted_end = first + static_cast<int32_t>(inserted.size());

    // Typing: the caret moved right over what was put in (over blanks or
    // over what was there).
    const bool typed = caret_after > caret_before && !inserted.empty() && first >= caret_before &&
                       inserted_end <= caret_after;
    // Erasing: blanks (or nothing) took the place of what went away, where
    // the caret moved left over it (Backspace), or where the caret stayed at
    // its start (Delete) or at its end (a line editor blanks the character
    // before it moves the caret back: a frame may show that half).
    const bool moved_back = caret_after < caret_before && first >= caret_after && removed_end <= caret_before;
    const bool stayed = caret_after == caret_before && (first == caret_after || removed_end == caret_after);
    const bool erased = !removed.empty() && all_blank(inserted) && (moved_back || stayed);
    if (!typed && !erased)
        return false;
    update.kind = typed ? READER_TYPED : READER_ERASED;
    update.column = first;
    update.removed = removed;
    update.inserted = inserted;
    return true;
}

static size_t text_end(const std::string& line)
{
    size_t end = line.size();
    while (end > 0 && blank_code(static_cast<uint8_t>(line[end - 1])))
        --end;
    return end;
}

// A key's echo at the end of a row that no caret follows (a line that the
// program draws again whole for each key, as the name screen does): one
// character put after the row's text, or its last character taken away,
// with at most the one blank after a prompt between.
static bool echo_at_row_end(const std::string& before, const std::string& after, reader_update& update)
{
    const size_t before_end = text_end(before), after_end = text_end(after);
    const bool longer = after_end > before_end;
    const std::string& grown = longer ? after : before;
    const size_t kept = std::min(before_end, after_end), grown_end = std::max(before_end, after_end);
    if (grown_end == kept || grown.compare(0, kept, longer ? before : after, 0, kept) != 0)
        return false;
    const size_t between = grown_end - 1 - kept;
    if (between > 1 || !all_blank(grown.substr(kept, between)))
        return false;
    update.kind = longer ? READER_TYPED : READER_ERASED;
    update.column = static_cast<int32_t>(kept);
    update.removed = before.substr(kept);
    update.inserted = after.substr(kept);
    return true;
}

reader_update reading_compare(const reader_screen& before, const reader_screen& after)
{
    if (before.lines.size() != after.lines.size())
        return reading_whole(after);
    reader_update update;
    for (int32_t row = 0; row < static_cast<int32_t>(after.lines.size()); ++row)
        if (before.lines[row] != after.lines[row])
            update.rows.push_back(row);
    const bool caret_moved = before.caret_row != after.caret_row || before.caret_column != after.caret_column;
    if (update.rows.empty()) {
        update.kind = caret_moved ? READER_CARET_MOVED : READER_NO_CHANGE;
        return update;
    }
    if (update.rows.size() == 1) {
        const int32_t row = update.rows[0];
        const bool at_caret = before.caret_row == row && after.caret_row == row;
        reader_update edit;
        if ((at_caret && edit_at_caret(before.lines[row], after.lines[row], before.caret_column, after.caret_column,
                                       edit)) ||
            echo_at_row_end(before.lines[row], after.lines[row], edit)) {
            edit.row = row;
            return edit;
        }
    }
    update.kind = READER_ROWS;
    return update;
}
