// VAL: reads the number at the start of a string, skipping blanks and
// stopping quietly at the first character that does not fit.
#include <cctype>
#include <cstdlib>
#include <string>

#include "runtime/errors/error_raise.h"
#include "runtime/numbers/val.h"

// Every base other than 8 is judged as hexadecimal, in either letter case.
static bool in_base(char c, int base)
{
    if (base == 8)
        return c >= '0' && c <= '7';
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads digits after &H or &O as an unsigned 64-bit count, so &HFFFF gives 65535, not -1. An
// unknown base letter gives 0 without an error.
static extended ampersand_value(const std::string& text)
{
    if (text.size() < 3)
        return 0;
    int base;
    if (text[1] == 'H' || text[1] == 'h')
        base = 16;
    else if (text[1] == 'O' || text[1] == 'o')
        base = 8;
    else
        return 0;
    // Leading zeros are passed over so that the overflow test counts significant digits only.
    size_t pos = 2;
    while (pos < text.size() && text[pos] == '0')
        ++pos;
    uint64_t value = 0;
    std::string significant;
    for (; pos < text.size() && in_base(text[pos], base); ++pos)
        significant += text[pos];
    // Sixteen hex digits fill 64 bits exactly. Twenty-two octal digits could hold 66, so the first
    // may only be 1, leaving 1 + 21 * 3 = 64 bits.
    const bool overflow = base == 16 ? significant.size() > 16
                                     : significant.size() > 22 || (significant.size() == 22 && significant[0] >= '2');
    if (overflow) {
        error_raise(6);
        return 0;
    }
    for (char c : significant) {
        // Setting bit 0x20 makes a letter lower case: 'B' becomes 'b', giving 1 + 10 = 11.
        int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
    }
    return extended(value);
}

extended string_to_number(const string_descriptor* s)
{
    if (new_error)
        return 0;
    std::string text;
    // Blanks go wherever they stand, so "1 2E 3" is read as 12E3.
    for (int32_t i = 0; i < s->length; ++i)
        if (s->chars[i] != ' ' && s->chars[i] != '\t')
            text += static_cast<char>(s->chars[i]);
    if (!text.empty() && text[0] == '&')
        return ampersand_value(text);

    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::string integer_digits, fraction_digits;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        integer_digits += text[pos];
    if (pos < text.size() && text[pos] == '.')
        for (++pos; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
            fraction_digits += text[pos];
    int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            exponent_negative = text[pos++] == '-';
        // Zeros skipped here do not use up the 18 digits kept below.
        while (pos < text.size() && text[pos] == '0')
            ++pos;
        // Later digits are consumed but dropped, which keeps the exponent below 10^18 and the sums
        // with it inside 64 bits.
        for (int read = 0; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
            if (read++ < 18)
                exponent = exponent * 10 + (text[pos] - '0');
        if (exponent_negative)
            exponent = -exponent;
    }

    size_t first = integer_digits.find_first_not_of('0');
    integer_digits = first == std::string::npos ? "" : integer_digits.substr(first);
    // Zero leaves here whatever its sign or exponent; the normalising below needs a nonzero digit
    // to find.
    if (integer_digits.empty() && fraction_digits.find_first_not_of('0') == std::string::npos)
        return 0;
    // A whole number that fits 64 bits is returned exactly.
    if (fraction_digits.empty() && exponent == 0 && integer_digits.size() <= 19) {
        // Nineteen digits stay below 2^64, and the sign is applied after widening, so no signed
        // limit matters.
        uint64_t value = std::strtoull(integer_digits.c_str(), nullptr, 10);
        return negative ? -extended(value) : extended(value);
    }
    // Otherwise as a normalised "d.ddd...E+x", rounded once to 80 bits.
    std::string digits = integer_digits + fraction_digits;
    // The decimal point's place, counted from the first nonzero digit. For "0.0025E1" it is 0 - 2
    // = -2, the digits become "25", and the text "2.5E-2".
    int64_t point = static_cast<int64_t>(integer_digits.size());
    size_t lead = digits.find_first_not_of('0');
    point -= static_cast<int64_t>(lead);
    digits = digits.substr(lead);
    std::string normal = std::string(negative ? "-" : "") + digits[0] + "." + digits.substr(1) + "E" +
                         std::to_string(point - 1 + exponent);
    const extended value = extended_from_decimal(normal);
    // Too large a number raises error 6, as in ampersand_value.
    if (extended_isinf(value)) {
        error_raise(6);
        return 0;
    }
    return value;
}
