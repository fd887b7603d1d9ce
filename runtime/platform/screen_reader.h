// The screen as the platform's screen readers read it. The runtime's
// screen-reading unit (runtime/display/screen_reading.h) decides what the
// screen says and what changed from frame to frame, the same on every
// target; a backend only exposes that through its platform's accessibility
// interfaces (ATK on X11, MSAA and UI Automation on Windows, the page's
// live text on the web).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a reader reads: the screen's rows as code-page codes, one code a
// character, so that a character offset within a row is a code offset. A
// row's trailing blanks are cut, but never short of the caret on its row
// (the caret stands on a character of its row or just after the last);
// code 0 is a blank. The caret is the text cursor's cell, 0-based.
struct reader_screen {
    std::vector<std::string> lines;  // top to bottom
    int32_t caret_row = 0;
    int32_t caret_column = 0;
};

// What changed between two screens.
enum reader_change_kind : uint8_t {
    READER_NO_CHANGE,    // the same text and caret
    READER_CARET_MOVED,  // the same text, the caret elsewhere
    // One row changed at the caret: characters put in where the caret was
    // or up to where it is now (typing). `inserted` at (row, column), where
    // it replaced `removed` (nothing, or blanks the typing wrote over).
    READER_TYPED,
    // One row changed at the caret: characters taken away where the caret
    // is now or up to where it was (Backspace). `removed` at (row, column),
    // replaced by `inserted` (nothing, or the blanks that erased them).
    READER_ERASED,
    READER_ROWS,  // whole rows changed: `rows`
};

struct reader_update {
    reader_change_kind kind = READER_NO_CHANGE;
    int32_t row = 0;         // TYPED, ERASED: the edit's row
    int32_t column = 0;      // TYPED, ERASED: the edit's first column
    std::string removed;     // TYPED, ERASED: the codes the edit took away
    std::string inserted;    // TYPED, ERASED: the codes it put in their place
    std::vector<int32_t> rows;  // ROWS: the rows whose text changed, top to bottom
};

// The screen's text as one string: the rows joined by line ends ('\n',
// which no row holds as a character: code 10 shows as its glyph). Offsets
// count characters.
int32_t reader_line_start(const reader_screen& screen, int32_t row);  // offset of the row's first character
int32_t reader_length(const reader_screen& screen);                   // every character and line end
int32_t reader_caret_offset(const reader_screen& screen);
// The row and column of an offset (an offset on a line end is that row's
// end); offsets past the end are the last row's end.
void reader_position(const reader_screen& screen, int32_t offset, int32_t& row, int32_t& column);
// Characters [start, end) of the text as the glyphs show them, line ends
// as '\n': UTF-8 (ATK, the page) or UTF-16 (Windows). Clamped to the text.
std::string reader_utf8(const reader_screen& screen, int32_t start, int32_t end);
std::u16string reader_utf16(const reader_screen& screen, int32_t start, int32_t end);
// Codes as the glyphs show them, each code one character.
std::string reader_codes_utf8(const std::string& codes);
std::u16string reader_codes_utf16(const std::string& codes);
// What a reader says for an update: the typed characters, the erased ones,
// or the changed rows that are not blank, one a line ('\n' between them);
// empty for a caret move or no change.
// Whether the update is no more than one typed key's echo: one character
// put in (after at most the blank that ends a prompt). Readers echo the
// keys typed into the focused object themselves (Orca's key echo, NVDA's
// and JAWS's typed characters, Narrator's and VoiceOver's typing echo, all
// on by default), so a backend that says changes through a live region
// leaves this one out, lest every key be heard twice.
bool reader_key_echo(const reader_update& update);
std::string reader_announcement_utf8(const reader_screen& screen, const reader_update& update);
std::u16string reader_announcement_utf16(const reader_screen& screen, const reader_update& update);

// What the runtime gives a backend's readers. Both may be called from any
// thread.
struct reader_source {
    // The newest screen, and what changed since the screen the last take
    // returned (everything, as READER_ROWS, on the first); false, with
    // nothing written, when no new screen came since.
    bool (*take)(reader_screen& screen, reader_update& update) = nullptr;
    // A reader listens (true) or none does any longer (false). The runtime
    // keeps the screen's text for readers only while one listens, so a
    // backend says so as soon as it knows.
    void (*listening)(bool on) = nullptr;
};

// Starts exposing the screen to the platform's readers: the window thread,
// once the window exists. `title` is the window's name. Does nothing on a
// backend with no readers; never waits for an accessibility service.
void platform_reader_start(const reader_source& source, const char* title);
// A new screen waits for the readers (the window thread, at the frame that
// shows it): the backend takes it where its readers are served, without
// waiting on the window thread.
void platform_reader_changed();
