#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/numbers/numeric_field.h"
#include "runtime/core/extended.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_create.h"

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

static int hex_digit(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int ampersand_literal(std::string_view text, uint64_t& value)
{
    value = 0;
    if (text.empty() || text[0] != '&')
        return AMPERSAND_NONE;
    if (text.size() == 1)
        return AMPERSAND_HEX;
    int kind;
    if (text[1] == 'H' || text[1] == 'h')
        kind = AMPERSAND_HEX;
    else if (text[1] == 'O' || text[1] == 'o')
        kind = AMPERSAND_OCTAL;
    else
        return AMPERSAND_NONE;
    if (kind == AMPERSAND_HEX) {
        if (text.size() > 18)
            return AMPERSAND_NONE;
        for (size_t i = 2; i < text.size(); ++i) {
            int digit = hex_digit(text[i]);
            if (digit < 0)
                return AMPERSAND_NONE;
            value = value << 4 | digit;
        }
    } else {
        if (text.size() > 24 || (text.size() == 24 && text[2] != '0' && text[2] != '1'))
            return AMPERSAND_NONE;
        for (size_t i = 2; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '7')
                return AMPERSAND_NONE;
            value = value << 3 | (text[i] - '0');
        }
    }
    return kind;
}

static void write_target(void* target, uint32_t type_code, const void* value, size_t bytes)
{
    if (!(type_code & TYPE_VALIDATE_ONLY))
        std::memcpy(target, value, bytes);
}

// Digits of `bound` written in base 16 or 8.
static size_t digit_count(uint64_t bound, int bits_per_digit)
{
    size_t count = 1;
    while (bound >>= bits_per_digit)
        ++count;
    return count;
}

// Sign and leading-zero rules shared by integer targets: returns the index
// of the first digit, or -1 when the text is refused; `only_sign` when the
// text is a lone '-'.
static int integer_digits_start(std::string_view text, bool is_unsigned, bool& negative, bool& only_sign)
{
    size_t pos = 0;
    negative = only_sign = false;
    if (!is_unsigned && !text.empty() && text[0] == '-') {
        negative = true;
        pos = 1;
        if (text.size() == 1) {
            only_sign = true;
            return 1;
        }
    }
    if (text[pos] == '0' && pos + 1 < text.size())
        return -1;
    for (size_t i = pos; i < text.size(); ++i)
        if (!is_digit(text[i]))
            return -1;
    return static_cast<int>(pos);
}

static bool accept_small_integer(std::string_view text, uint32_t type_code, void* target)
{
    const uint32_t bits = type_code & TYPE_SIZE_MASK;
    const bool is_unsigned = type_code & TYPE_UNSIGNED;
    const uint64_t raw_bound = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    uint64_t value = 0;
    if (!text.empty()) {
        uint64_t literal = 0;
        if (int kind = ampersand_literal(text, literal)) {
            size_t allowed = digit_count(raw_bound, kind == AMPERSAND_HEX ? 4 : 3);
            if (literal > raw_bound || text.size() > allowed + 2)
                return false;
            value = literal;
        } else {
            bool negative, only_sign;
            int start = integer_digits_start(text, is_unsigned, negative, only_sign);
            if (start < 0)
                return false;
            const uint64_t bound = is_unsigned ? raw_bound : negative ? (raw_bound >> 1) + 1 : raw_bound >> 1;
            uint64_t magnitude = 0;
            for (size_t i = start; i < text.size(); ++i) {
                magnitude = magnitude * 10 + (text[i] - '0');
                if (magnitude > bound)
                    return false;
            }
            value = negative ? uint64_t{0} - magnitude : magnitude;
        }
    }
    write_target(target, type_code, &value, (bits + 7) / 8);
    return true;
}

static bool accept_integer64(std::string_view text, uint32_t type_code, void* target)
{
    const bool is_unsigned = type_code & TYPE_UNSIGNED;
    uint64_t value = 0;
    if (!text.empty()) {
        uint64_t literal = 0;
        if (ampersand_literal(text, literal)) {
            value = literal;
        } else {
            bool negative, only_sign;
            int start = integer_digits_start(text, is_unsigned, negative, only_sign);
            if (start < 0)
                return false;
            std::string_view digits = text.substr(start);
            const char* limit = is_unsigned  ? "18446744073709551615"
                                : negative ? "9223372036854775808"
                                           : "9223372036854775807";
            const size_t limit_length = std::strlen(limit);
            if (digits.size() > limit_length ||
                (digits.size() == limit_length && digits.compare(limit) > 0))
                return false;
            if (!only_sign) {
                std::string scan(text);
                if (is_unsigned)
                    std::sscanf(scan.c_str(), "%" SCNu64, &value);
                else
                    std::sscanf(scan.c_str(), "%" SCNd64, reinterpret_cast<int64_t*>(&value));
            }
        }
    }
    write_target(target, type_code, &value, 8);
    return true;
}

// A decimal field for a floating-point target, as read so far.
struct float_field {
    std::string text;         // the typed text, 'D' exponents rewritten to 'E'
    int integer_digits = 0;
    int fraction_digits = 0;
    int leading_zeros = 0;    // zeros directly after the point, before its first non-zero digit
    bool nonzero_fraction = false;
    std::string significant;  // integer digits, then fraction digits from the first significant one
    int64_t exponent = 0;
};

// The limits of one floating-point type, by the digits of its extremes.
struct float_limits {
    int max_leading_zeros;
    int max_magnitude;
    const char* upper_digits;
    int max_precision;
    int min_magnitude;
    const char* lower_digits;
};

static const float_limits SINGLE_LIMITS = {43, 39, "3402823", 8, -44, "1401298"};
static const float_limits DOUBLE_LIMITS = {322, 309, "17976931", 16, -323, "4940656"};

// Bytes a floating-point target of this size occupies.
static size_t float_bytes(uint32_t bits)
{
    return bits == 32 ? 4 : bits == 64 ? 8 : 10;
}

// Stores a value in the target's own type; false when the value does not
// fit it, which for a finite value means it overflowed to infinity. An
// extended target holds the value's ten-byte image.
static bool store_float(extended value, uint32_t bits, uint32_t type_code, void* target)
{
    if (bits == 32) {
        float narrow = static_cast<float>(value);
        if (std::isinf(narrow))
            return false;
        write_target(target, type_code, &narrow, 4);
    } else if (bits == 64) {
        double narrow = static_cast<double>(value);
        if (std::isinf(narrow))
            return false;
        write_target(target, type_code, &narrow, 8);
    } else {
        if (extended_isinf(value))
            return false;
        uint8_t image[EXTENDED_IMAGE_SIZE];
        extended_image(value, image);
        write_target(target, type_code, image, EXTENDED_IMAGE_SIZE);
    }
    return true;
}

// The decimal syntax, left to right, counting what the limits need.
// False when the text cannot become a number of the target's type.
static bool read_float_syntax(std::string_view text, bool single, float_field& field)
{
    field.text = text;
    std::string& chars = field.text;
    size_t pos = 0;
    if (chars[0] == '-')
        pos = 1;
    if (pos < chars.size() && chars[pos] == '0') {
        if (pos + 1 < chars.size() && chars[pos + 1] != '.')
            return false;
        ++pos;  // a lone leading 0 adds no significant digit
    }
    for (; pos < chars.size() && is_digit(chars[pos]); ++pos) {
        ++field.integer_digits;
        field.significant += chars[pos];
    }
    bool point_last = false;
    if (pos < chars.size() && chars[pos] == '.') {
        point_last = true;
        for (++pos; pos < chars.size() && is_digit(chars[pos]); ++pos) {
            point_last = false;
            ++field.fraction_digits;
            if (chars[pos] != '0')
                field.nonzero_fraction = true;
            else if (!field.nonzero_fraction)
                ++field.leading_zeros;
            if (field.integer_digits > 0 || field.nonzero_fraction)
                field.significant += chars[pos];
        }
    }
    if (pos == chars.size())
        return true;

    char letter = chars[pos];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd')
        return false;
    const bool has_significant = field.integer_digits > 0 || field.nonzero_fraction;
    if (!has_significant || point_last)
        return false;
    if (letter == 'D' || letter == 'd') {
        if (single)
            return false;
        chars[pos] = 'E';
    }
    ++pos;
    bool exponent_negative = false;
    if (pos < chars.size() && (chars[pos] == '-' || chars[pos] == '+')) {
        exponent_negative = chars[pos] == '-';
        ++pos;
    }
    if (pos < chars.size() && chars[pos] == '0' && pos + 1 < chars.size())
        return false;
    for (; pos < chars.size(); ++pos) {
        if (!is_digit(chars[pos]))
            return false;
        if (field.exponent < 100000)
            field.exponent = field.exponent * 10 + (chars[pos] - '0');
    }
    if (exponent_negative)
        field.exponent = -field.exponent;
    return true;
}

// S's first digits against a limit's, S padded with zeros to its length.
static int compare_leading(const std::string& significant, const char* limit)
{
    std::string head = significant.substr(0, std::strlen(limit));
    head.resize(std::strlen(limit), '0');
    return head.compare(limit);
}

// The digit-count rules of single and double targets: how many fraction
// zeros, how large or small a magnitude, how many digits with a fraction.
// They judge by the first digits only; whether the whole value fits is
// left to the conversion.
static bool within_digit_limits(float_field field, const float_limits& limits)
{
    if (field.fraction_digits == 1 && field.leading_zeros == 1) {
        // A fraction that is just ".0" counts as none.
        field.fraction_digits = field.leading_zeros = 0;
    }
    if (field.leading_zeros > limits.max_leading_zeros)
        return false;
    const bool is_zero = field.integer_digits == 0 && !field.nonzero_fraction;
    if (is_zero)
        return true;
    const int64_t magnitude =
        (field.integer_digits > 0 ? field.integer_digits : -field.leading_zeros) + field.exponent;
    if (magnitude > limits.max_magnitude)
        return false;
    if (magnitude == limits.max_magnitude && compare_leading(field.significant, limits.upper_digits) > 0)
        return false;
    if (field.fraction_digits > 0) {
        const int precision = field.integer_digits > 0 ? field.integer_digits + field.fraction_digits
                                                       : field.fraction_digits - field.leading_zeros;
        if (precision > limits.max_precision)
            return false;
    }
    if (magnitude < limits.min_magnitude)
        return false;
    if (magnitude == limits.min_magnitude && compare_leading(field.significant, limits.lower_digits) < 0)
        return false;
    return true;
}

// The accepted text's value in the target's type, converted once at the
// target's own precision so a single is not rounded twice (a float or
// double widens to extended exactly). An unfinished exponent ('1E', '1E-')
// converts as the digits before it.
static extended convert_float_text(const std::string& text, uint32_t bits)
{
    if (bits == 32)
        return std::strtof(text.c_str(), nullptr);
    if (bits == 64)
        return std::strtod(text.c_str(), nullptr);
    return extended_from_decimal(text);
}

static bool accept_float(std::string_view text, uint32_t type_code, void* target)
{
    const uint32_t bits = type_code & TYPE_SIZE_MASK;
    const bool single = bits == 32;
    const uint8_t zero[EXTENDED_IMAGE_SIZE] = {};
    write_target(target, type_code, zero, float_bytes(bits));
    if (text.empty())
        return true;

    uint64_t literal = 0;
    if (ampersand_literal(text, literal))
        return store_float(extended(literal), bits, type_code, target);

    float_field field;
    if (!read_float_syntax(text, single, field))
        return false;
    if ((bits == 32 || bits == 64) && !within_digit_limits(field, single ? SINGLE_LIMITS : DOUBLE_LIMITS))
        return false;
    return store_float(convert_float_text(field.text, bits), bits, type_code, target);
}

bool numeric_field_accept(std::string_view text, uint32_t type_code, void* target)
{
    if (type_code & TYPE_STRING) {
        auto* dst = static_cast<string_descriptor*>(target);
        if (dst->is_fixed && dst->length < static_cast<int32_t>(text.size()))
            return false;
        if (!(type_code & TYPE_VALIDATE_ONLY))
            string_assign(dst, string_temp_copy(text.data(), static_cast<int32_t>(text.size())));
        return true;
    }
    if (type_code & TYPE_FLOAT)
        return accept_float(text, type_code, target);
    if ((type_code & TYPE_SIZE_MASK) == 64)
        return accept_integer64(text, type_code, target);
    return accept_small_integer(text, type_code, target);
}
