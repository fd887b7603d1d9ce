// Extended precision: the x87 80-bit format (sign and 15-bit exponent in 16
// bits, a 64-bit mantissa with an explicit integer bit) on every target, so
// that every extended value, its ten-byte image and everything computed
// from it come out the same wherever the program runs.
//
// Where the compiler's long double is that format, `extended` is long
// double and the processor computes. Elsewhere (wasm32, where long double
// is IEEE quadruple in software) it is x87_extended, the same format
// computed in software with the same rounding: every result is rounded once,
// to nearest with ties to even, to 64 mantissa bits and the 15-bit exponent
// range with its denormals. x87_extended is compiled on every target, so its
// tests compare it with the processor where there is one.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "values are stored as their little-endian byte images");

struct x87_extended;

x87_extended x87_from_double(double value);
x87_extended x87_from_float(float value);
x87_extended x87_from_int64(int64_t value);
x87_extended x87_from_uint64(uint64_t value);
double x87_to_double(x87_extended value);
float x87_to_float(x87_extended value);

// The value in memory: mantissa first, then sign and exponent, so that on a
// little-endian machine its first ten bytes are the ten-byte image.
struct x87_extended {
    uint64_t mantissa = 0;      // bit 63 is the integer bit
    uint16_t sign_exponent = 0; // bit 15 the sign, bits 0-14 the exponent biased by 16383

    // Construction and conversion as for a built-in floating-point type,
    // so that one expression serves both forms of `extended`: exact from
    // numbers, rounded once to float or double.
    x87_extended() = default;
    x87_extended(float value);
    x87_extended(double value);
    x87_extended(int value);
    x87_extended(long value);
    x87_extended(long long value);
    x87_extended(unsigned value);
    x87_extended(unsigned long value);
    x87_extended(unsigned long long value);
    explicit operator double() const;
    explicit operator float() const;
};

// The value with exactly these fields.
inline x87_extended x87_make(uint64_t mantissa, uint16_t sign_exponent)
{
    x87_extended value;
    value.mantissa = mantissa;
    value.sign_exponent = sign_exponent;
    return value;
}

x87_extended operator+(x87_extended a, x87_extended b);
x87_extended operator-(x87_extended a, x87_extended b);
x87_extended operator*(x87_extended a, x87_extended b);
x87_extended operator/(x87_extended a, x87_extended b);
x87_extended operator-(x87_extended a);

// Comparison as the processor compares: -0 equals +0, a NaN (or an
// encoding the processor refuses) is unordered with everything.
int x87_compare(x87_extended a, x87_extended b);  // -1, 0, 1, or 2 when unordered
bool operator==(x87_extended a, x87_extended b);
bool operator!=(x87_extended a, x87_extended b);
bool operator<(x87_extended a, x87_extended b);
bool operator>(x87_extended a, x87_extended b);
bool operator<=(x87_extended a, x87_extended b);
bool operator>=(x87_extended a, x87_extended b);

bool x87_isinf(x87_extended value);
bool x87_isnan(x87_extended value);

// Decimal text as the number it starts with, rounded once: an optional
// sign, digits with an optional point, an optional exponent ('E' or 'e',
// an optional sign, digits; taken only when a digit follows). Reading
// stops at the first character that does not fit; text without a digit
// gives +0. Too large for the format gives an infinity, too small a zero.
x87_extended x87_from_decimal(std::string_view text);

constexpr int EXTENDED_IMAGE_SIZE = 10;

inline void x87_image(x87_extended value, uint8_t* bytes)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value.mantissa >> (8 * i));
    bytes[8] = static_cast<uint8_t>(value.sign_exponent);
    bytes[9] = static_cast<uint8_t>(value.sign_exponent >> 8);
}

inline x87_extended x87_from_image(const uint8_t* bytes)
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = mantissa << 8 | bytes[i];
    return x87_make(mantissa, static_cast<uint16_t>(bytes[8] | bytes[9] << 8));
}

// The one `extended` of this target, and the operations that differ
// between its two forms. DQ7_SOFTWARE_EXTENDED takes the software type even
// where the processor has the format, so that a native build runs the whole
// runtime as a target without it does.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(DQ7_SOFTWARE_EXTENDED)
using extended = long double;

inline void extended_image(extended value, uint8_t* bytes)
{
    std::memcpy(bytes, &value, EXTENDED_IMAGE_SIZE);
}

inline extended extended_from_image(const uint8_t* bytes)
{
    extended value = 0;
    std::memcpy(&value, bytes, EXTENDED_IMAGE_SIZE);
    return value;
}
#else
using extended = x87_extended;

inline void extended_image(extended value, uint8_t* bytes) { x87_image(value, bytes); }
inline extended extended_from_image(const uint8_t* bytes) { return x87_from_image(bytes); }
#endif

bool extended_isinf(extended value);
bool extended_isnan(extended value);

// Decimal text as x87_from_decimal reads it: the same code on every target,
// the C library has no part in it.
extended extended_from_decimal(std::string_view text);
