// The screen's code page (437) beside the host's Unicode text. The
// runtime's strings, the screen's cells, the save file's name codes and
// what a player types are code-page bytes; host text (a key's character,
// a file's name, the page's screen text) crosses into and out of them
// here alone, with the same results on every target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character each code's glyph shows, as Unicode: the PC's symbols for
// the control codes 1-31 and 127, code page 437 above 127; code 0 is
// blank (U+0000).
constexpr int32_t CODE_PAGE_SIZE = 256;
extern const uint32_t code_page_unicode[CODE_PAGE_SIZE];

// The code that stands for a character a player typed: its own code where
// the code page has it; else the letter it is made from (ã -> a, ő -> o)
// or the one a transliteration gives (ø -> o, ł -> l). False for a
// character with neither (€, an emoji): it types nothing. Characters below
// 128 are their own codes, control characters included; the symbols that
// the glyphs show for those codes are not typed as them.
bool code_page_from_unicode(uint32_t code_point, uint8_t& code);

// Code-page text as a host's name: codes below 128 unchanged, the others
// as the characters they show. UTF-8, or UTF-16 for Windows' wide calls.
std::string code_page_to_utf8(std::string_view text);
std::u16string code_page_to_utf16(std::string_view text);
// Code-page text as the screen shows it, for a screen reader: every code as
// its glyph's character (the symbols of 1-31 and 127 too), code 0 as a
// blank; one character a code.
std::string code_page_glyphs_utf8(std::string_view text);
std::u16string code_page_glyphs_utf16(std::string_view text);

// A name as an earlier version of the game made it from the same typed
// text: each character's Latin-1 byte (the host's character as it was
// taken from the keyboard). False when a character has none, so no
// earlier version can have made the name.
bool code_page_to_latin1(std::string_view text, std::string& name);

// Host text as code-page text, each character as code_page_from_unicode
// takes it; characters it cannot take are left out, as are malformed
// bytes.
std::string code_page_from_utf8(std::string_view utf8);
