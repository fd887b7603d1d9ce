// The screen's text as readers address it: rows joined by line ends,
// offsets in characters. Every code is one character, so a row's offsets
// are its codes' indexes and only the line ends need counting.
#include "runtime/platform/screen_reader.h"

#include <algorithm>

#include "runtime/platform/code_page.h"

int32_t reader_line_start(const reader_screen& screen, int32_t row)
{
    const int32_t rows = static_cast<int32_t>(screen.lines.size());
    int32_t offset = 0;
    for (int32_t r = 0; r < std::min(row, rows); ++r)
        offset += static_cast<int32_t>(screen.lines[r].size()) + 1;
    return offset;
}

int32_t reader_length(const reader_screen& screen)
{
    const int32_t rows = static_cast<int32_t>(screen.lines.size());
    return rows == 0 ? 0 : reader_line_start(screen, rows) - 1;
}

int32_t reader_caret_offset(const reader_screen& screen)
{
    if (screen.lines.empty())
        return 0;
    const int32_t row = std::clamp(screen.caret_row, 0, static_cast<int32_t>(screen.lines.size()) - 1);
    const int32_t width = static_cast<int32_t>(screen.lines[row].size());
    return reader_line_start(screen, row) + std::clamp(screen.caret_column, 0, width);
}

void reader_position(const reader_screen& screen, int32_t offset, int32_t& row, int32_t& column)
{
    row = 0, column = 0;
    const int32_t rows = static_cast<int32_t>(screen.lines.size());
    if (rows == 0)
        return;
    int32_t start = 0;
    for (row = 0; row < rows; ++row) {
        const int32_t width = static_cast<int32_t>(screen.lines[row].size());
        if (offset <= start + width || row == rows - 1) {
            column = std::clamp(offset - start, 0, width);
            return;
        }
        start += width + 1;
    }
}

// The characters [start, end) as codes, with '\n' for the line ends;
// `line_ends` tells which of the result's characters are line ends, since
// a row may hold code 10 (its glyph) as a character.
static std::string codes_between(const reader_screen& screen, int32_t start, int32_t end, std::vector<bool>& line_ends)
{
    std::string codes;
    line_ends.clear();
    start = std::max(start, 0);
    end = std::min(end, reader_length(screen));
    int32_t row_start = 0;
    const int32_t rows = static_cast<int32_t>(screen.lines.size());
    for (int32_t row = 0; row < rows && row_start < end; ++row) {
        const std::string& line = screen.lines[row];
        const int32_t width = static_cast<int32_t>(line.size());
        const int32_t from = std::max(start - row_start, 0), to = std::min(end - row_start, width);
        for (int32_t at = from; at < to; ++at) {
            codes += line[at];
            line_ends.push_back(false);
        }
        // The line end after the row, at offset row_start + width.
        const int32_t line_end = row_start + width;
        if (row < rows - 1 && line_end >= start && line_end < end) {
            codes += '\n';
            line_ends.push_back(true);
        }
        row_start += width + 1;
    }
    return codes;
}

std::string reader_utf8(const reader_screen& screen, int32_t start, int32_t end)
{
    std::vector<bool> line_ends;
    const std::string codes = codes_between(screen, start, end, line_ends);
    std::string text;
    size_t run = 0;
    for (size_t at = 0; at <= codes.size(); ++at)
        if (at == codes.size() || line_ends[at]) {
            text += code_page_glyphs_utf8(std::string_view(codes).substr(run, at - run));
            if (at < codes.size())
                text += '\n';
            run = at + 1;
        }
    return text;
}

std::u16string reader_utf16(const reader_screen& screen, int32_t start, int32_t end)
{
    std::vector<bool> line_ends;
    const std::string codes = codes_between(screen, start, end, line_ends);
    std::u16string text = code_page_glyphs_utf16(codes);
    for (size_t at = 0; at < codes.size(); ++at)
        if (line_ends[at])
            text[at] = u'\n';
    return text;
}

std::string reader_codes_utf8(const std::string& codes)
{
    return code_page_glyphs_utf8(codes);
}

std::u16string reader_codes_utf16(const std::string& codes)
{
    return code_page_glyphs_utf16(codes);
}

static bool blank(const std::string& codes)
{
    return std::all_of(codes.begin(), codes.end(), [](char c) { return c == ' ' || c == 0; });
}

static std::string trimmed(const std::string& codes)
{
    const size_t first = codes.find_first_not_of(" ");
    return first == std::string::npos ? std::string() : codes.substr(first, codes.find_last_not_of(" ") + 1 - first);
}

bool reader_key_echo(const reader_update& update)
{
    if (update.kind != READER_TYPED || update.inserted.empty())
        return false;
    const std::string& in = update.inserted;
    return in.size() == 1 || (in.size() == 2 && in[0] == ' ' && in[1] != ' ');
}

// The codes a reader says for the update, rows separated by line feeds
// (kept apart from the codes by the caller's conversion).
static std::vector<std::string> announced_pieces(const reader_screen& screen, const reader_update& update)
{
    std::vector<std::string> pieces;
    switch (update.kind) {
    case READER_TYPED:
        // A typed blank is said as one; around a character, blanks are not.
        pieces.push_back(blank(update.inserted) ? std::string(" ") : trimmed(update.inserted));
        break;
    case READER_ERASED:
        // Blanks taken away (the caret's row drawn shorter) say nothing.
        if (!blank(update.removed))
            pieces.push_back(trimmed(update.removed));
        break;
    case READER_ROWS:
        for (const int32_t row : update.rows)
            if (row >= 0 && row < static_cast<int32_t>(screen.lines.size()) && !blank(screen.lines[row])) {
                const std::string& line = screen.lines[row];
                pieces.push_back(line.substr(0, line.find_last_not_of(" ") + 1));
            }
        break;
    default:
        break;
    }
    return pieces;
}

std::string reader_announcement_utf8(const reader_screen& screen, const reader_update& update)
{
    std::string text;
    for (const std::string& piece : announced_pieces(screen, update))
        text += (text.empty() ? "" : "\n") + code_page_glyphs_utf8(piece);
    return text;
}

std::u16string reader_announcement_utf16(const reader_screen& screen, const reader_update& update)
{
    std::u16string text;
    for (const std::string& piece : announced_pieces(screen, update))
        text += (text.empty() ? u"" : u"\n") + code_page_glyphs_utf16(piece);
    return text;
}
