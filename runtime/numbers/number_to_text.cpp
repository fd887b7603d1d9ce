/*
 * Formats integers and floating-point numbers as temporary strings, keeping the first character
 * for a minus or a space. Narrow integers widen to the 32-bit functions, and extended values go
 * through the double one. Floats are first printed in scientific form; the digits left after
 * trimming zeros, together with the exponent, then decide between plain decimals and an exponent.
 */
#include "runtime/numbers/number_to_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/strings/string_create.h"

static string_descriptor* text_result(const char* text, int length)
{
    return string_temp_copy(text, length);
}

string_descriptor* int8_to_text(int8_t value) { return int32_to_text(value); }
string_descriptor* int16_to_text(int16_t value) { return int32_to_text(value); }
string_descriptor* uint8_to_text(uint8_t value) { return uint32_to_text(value); }
string_descriptor* uint16_to_text(uint16_t value) { return uint32_to_text(value); }

string_descriptor* int32_to_text(int32_t value)
{
    char text[16];
    // The space flag writes a blank where a minus would stand; the longest result, 11 characters,
    // fits with its terminator.
    return text_result(text, std::snprintf(text, sizeof text, "% " PRIi32, value));
}

string_descriptor* int64_to_text(int64_t value)
{
    char text[24];
    return text_result(text, std::snprintf(text, sizeof text, "% " PRIi64, value));
}

string_descriptor* uint32_to_text(uint32_t value)
{
    char text[16];
    // The space flag applies only to signed conversions, so here the space is a literal one.
    return text_result(text, std::snprintf(text, sizeof text, " %" PRIu32, value));
}

string_descriptor* uint64_to_text(uint64_t value)
{
    char text[24];
    return text_result(text, std::snprintf(text, sizeof text, " %" PRIu64, value));
}

// The layout of a working text in scientific form, "sD.DDDDDDE+XXX":
// sign, first digit, point, further digits, exponent letter, sign and a
// three-digit exponent.
struct float_form {
    int significant;      // digits in the mantissa
    int fixed_max_exponent;
    int fixed_min_spread; // e - digits below this goes scientific
    char letter;          // exponent letter of the result
};

constexpr float_form SINGLE_FORM = {7, 6, -8, 'E'};
constexpr float_form DOUBLE_FORM = {16, 15, -17, 'D'};

// x in scientific form with `digits` significant digits, exponent widened
// to three digits.
static std::string scientific(double x, int digits)
{
    char text[48];
    std::snprintf(text, sizeof text, "% .*E", digits - 1, x);
    std::string working = text;
    size_t e = working.find('E');
    std::string exponent = working.substr(e + 2);
    // printf writes at least two exponent digits; E+05 becomes E+005, so offsets from the letter
    // hold for every finite value.
    while (exponent.size() < 3)
        exponent.insert(0, "0");
    return working.substr(0, e + 2) + exponent;
}

static string_descriptor* float_to_text(double x, const float_form& form)
{
    if (!std::isfinite(x)) {
        char text[16];
        return text_result(text, std::snprintf(text, sizeof text, "% f", x));
    }
    const int n = form.significant;
    std::string working = scientific(x, n);
    // Doubles: a 16th digit of 9 is an artefact of a binary fraction
    // (0.7999999999999999); 15 digits and a 0 show the value meant.
    if (n == 16 && working[17] == '9') {
        working = scientific(x, 15);
        // The 15-digit text is one place short; the 0 before its E puts the letter back at index
        // 18.
        working.insert(17, "0");
    }
    const size_t letter = n + 2;

    int digits = n;
    // Drops trailing zeros from the count: 1.500000 leaves 2 digits. Zero leaves none, so negative
    // zero also prints without a minus.
    for (int i = n + 1; i >= 1; --i) {
        if (working[i] == '.')
            continue;
        if (working[i] != '0')
            break;
        --digits;
    }
    if (digits == 0)
        return text_result(" 0", 2);

    int exponent = std::atoi(working.c_str() + letter + 2);
    if (working[letter + 1] == '-')
        exponent = -exponent;

    std::string result;
    // As a single, 1E-7 gives -7 - 1 = -8 and prints as .0000001; 1.5E-7 gives -9 and goes
    // scientific.
    if (exponent <= form.fixed_max_exponent && exponent - digits >= form.fixed_min_spread) {
        int decimals = digits - exponent - 1;
        if (decimals < 0)
            decimals = 0;
        char text[400];
        std::snprintf(text, sizeof text, "% .*f", decimals, x);
        result = text;
        // Below 1, the zero before the point is dropped: 0.5 prints as .5.
        if (result[1] == '0')
            result.erase(1, 1);
    } else {
        result = working.substr(0, digits == 1 ? 2 : digits + 2);
        result += form.letter;
        result += working[letter + 1];
        int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent shows two digits unless it needs three: 1E+07, but 1D+100.
        result += working.substr(magnitude > 99 ? letter + 2 : letter + 3);
    }
    return text_result(result.data(), static_cast<int>(result.size()));
}

string_descriptor* single_to_text(float value)
{
    return float_to_text(value, SINGLE_FORM);
}

string_descriptor* double_to_text(double value)
{
    return float_to_text(value, DOUBLE_FORM);
}

string_descriptor* extended_to_text(extended value)
{
    return double_to_text(static_cast<double>(value));
}
