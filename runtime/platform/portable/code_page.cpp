#include "runtime/platform/code_page.h"

#include <algorithm>
#include <iterator>

namespace {

// Every character above 127 that types a code, sorted by character, and its
// code: the code page's own and the letters that stand in for the others.
#include "code_page_map.inc"

static_assert(std::size(unicode_code_points) == std::size(unicode_code_bytes));

}  // namespace

bool code_page_from_unicode(uint32_t code_point, uint8_t& code)
{
    if (code_point < 128) {
        code = static_cast<uint8_t>(code_point);
        return true;
    }
    const auto found = std::lower_bound(std::begin(unicode_code_points), std::end(unicode_code_points), code_point);
    if (found == std::end(unicode_code_points) || *found != code_point)
        return false;
    code = unicode_code_bytes[found - std::begin(unicode_code_points)];
    return true;
}

static uint32_t shown(uint8_t code)
{
    return code < 128 ? code : code_page_unicode[code];
}

// As the glyphs show it: the control codes as their symbols too, code 0 as
// a blank.
static uint32_t drawn(uint8_t code)
{
    return code == 0 ? ' ' : code_page_unicode[code];
}

template <uint32_t (*character)(uint8_t)>
static std::string codes_to_utf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char byte : text) {
        const uint32_t c = character(static_cast<uint8_t>(byte));
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The code page's characters are all in the Basic Multilingual Plane.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

template <uint32_t (*character)(uint8_t)>
static std::u16string codes_to_utf16(std::string_view text)
{
    std::u16string utf16;
    utf16.reserve(text.size());
    for (const char byte : text)
        utf16 += static_cast<char16_t>(character(static_cast<uint8_t>(byte)));
    return utf16;
}

std::string code_page_to_utf8(std::string_view text)
{
    return codes_to_utf8<shown>(text);
}

std::u16string code_page_to_utf16(std::string_view text)
{
    return codes_to_utf16<shown>(text);
}

std::string code_page_glyphs_utf8(std::string_view text)
{
    return codes_to_utf8<drawn>(text);
}

std::u16string code_page_glyphs_utf16(std::string_view text)
{
    return codes_to_utf16<drawn>(text);
}

bool code_page_to_latin1(std::string_view text, std::string& name)
{
    name.clear();
    for (const char byte : text) {
        const uint32_t c = shown(static_cast<uint8_t>(byte));
        if (c > 0xFF)
            return false;
        name += static_cast<char>(c);
    }
    return true;
}

// The next character of UTF-8 text, or none (0xFFFFFFFF) for a malformed
// sequence, of which one byte is then skipped.
static uint32_t utf8_next(std::string_view utf8, size_t& at)
{
    constexpr uint32_t NONE = 0xFFFFFFFF;
    const uint8_t lead = static_cast<uint8_t>(utf8[at++]);
    if (lead < 0x80)
        return lead;
    int more = 0;
    uint32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
    } else {
        return NONE;
    }
    const size_t start = at;
    for (int i = 0; i < more; ++i) {
        if (at >= utf8.size() || (static_cast<uint8_t>(utf8[at]) & 0xC0) != 0x80) {
            at = start;
            return NONE;
        }
        c = c << 6 | (static_cast<uint8_t>(utf8[at++]) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        at = start;
        return NONE;
    }
    return c;
}

std::string code_page_from_utf8(std::string_view utf8)
{
    std::string text;
    size_t at = 0;
    while (at < utf8.size()) {
        uint8_t code = 0;
        if (code_page_from_unicode(utf8_next(utf8, at), code))
            text += static_cast<char>(code);
    }
    return text;
}
