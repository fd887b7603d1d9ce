/*
 * Turns numbers into strings that hold their bytes, and such strings back into numbers. Plain and
 * bit-width values are written by make_image, the legacy floating format by make_mbf over
 * mbf_encode; both hand back temporaries. Readers share read_image, which checks the length before
 * copying, so a short string gives error 5 and a zero result. An error already pending also makes
 * a read return zero without touching the string.
 */
#include "runtime/strings/string_bytes.h"

#include <cmath>
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_create.h"

// x86-64 is little-endian, so a value's memory image is its byte image.
template <typename T>
static string_descriptor* make_image(T value, int32_t width = sizeof(T))
{
    string_descriptor* d = string_new(static_cast<uint32_t>(width), true);
    std::memset(d->chars, 0, width);
    // A width below the type's size keeps the low-order bytes: 12 bits of 0xABC are written with
    // width 2, as BC 0A.
    std::memcpy(d->chars, &value, width < int32_t(sizeof(T)) ? width : sizeof(T));
    return d;
}

// The first `width` bytes of s, or error 5 when s is shorter.
static bool read_image(const string_descriptor* s, void* out, int32_t width, int32_t needed)
{
    if (new_error)
        return false;
    // The length demanded can exceed the bytes copied: an extended value needs the full 32-byte
    // string though only its leading bytes are decoded.
    if (s->length < needed) {
        error_raise(5);
        return false;
    }
    std::memcpy(out, s->chars, width);
    return true;
}

template <typename T>
static T read_value(const string_descriptor* s)
{
    T value{};
    return read_image(s, &value, sizeof(T), sizeof(T)) ? value : T{};
}

string_descriptor* string_make_int8(int8_t value) { return make_image(value); }
string_descriptor* string_make_uint8(uint8_t value) { return make_image(value); }
string_descriptor* string_make_int16(int16_t value) { return make_image(value); }
string_descriptor* string_make_uint16(uint16_t value) { return make_image(value); }
string_descriptor* string_make_int32(int32_t value) { return make_image(value); }
string_descriptor* string_make_uint32(uint32_t value) { return make_image(value); }
string_descriptor* string_make_int64(int64_t value) { return make_image(value); }
string_descriptor* string_make_uint64(uint64_t value) { return make_image(value); }
string_descriptor* string_make_single(float value) { return make_image(value); }
string_descriptor* string_make_double(double value) { return make_image(value); }

int8_t string_read_int8(const string_descriptor* s) { return read_value<int8_t>(s); }
uint8_t string_read_uint8(const string_descriptor* s) { return read_value<uint8_t>(s); }
int16_t string_read_int16(const string_descriptor* s) { return read_value<int16_t>(s); }
uint16_t string_read_uint16(const string_descriptor* s) { return read_value<uint16_t>(s); }
int32_t string_read_int32(const string_descriptor* s) { return read_value<int32_t>(s); }
uint32_t string_read_uint32(const string_descriptor* s) { return read_value<uint32_t>(s); }
int64_t string_read_int64(const string_descriptor* s) { return read_value<int64_t>(s); }
uint64_t string_read_uint64(const string_descriptor* s) { return read_value<uint64_t>(s); }
float string_read_single(const string_descriptor* s) { return read_value<float>(s); }
double string_read_double(const string_descriptor* s) { return read_value<double>(s); }

constexpr int32_t EXTENDED_IMAGE_BYTES = 32;

string_descriptor* string_make_extended(extended value)
{
    string_descriptor* d = string_new(EXTENDED_IMAGE_BYTES, true);
    std::memset(d->chars, 0, EXTENDED_IMAGE_BYTES);
    extended_image(value, d->chars);
    return d;
}

extended string_read_extended(const string_descriptor* s)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    return read_image(s, image, EXTENDED_IMAGE_SIZE, EXTENDED_IMAGE_BYTES) ? extended_from_image(image) : extended{0};
}

static uint64_t bit_mask(int32_t bits)
{
    // Shifting a 64-bit value by 64 is undefined, so the full width is handled apart; 3 bits give
    // 8 - 1 = 7.
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// A width outside 1-64 has no image; it is refused like any illegal argument.
static bool bits_valid(int32_t bits)
{
    if (bits >= 1 && bits <= 64)
        return true;
    error_raise(5);
    return false;
}

string_descriptor* string_make_bits(uint64_t value, int32_t bits)
{
    if (!bits_valid(bits))
        return string_new(0, true);
    return make_image(value & bit_mask(bits), (bits + 7) / 8);
}

uint64_t string_read_bits(const string_descriptor* s, int32_t bits)
{
    // The pending error is tested first, so an illegal width does not raise a second error on top
    // of it.
    if (new_error || !bits_valid(bits))
        return 0;
    // Must start at zero: read_image fills only the low width bytes, and the rest become the high
    // part of the result.
    uint64_t value = 0;
    int32_t width = (bits + 7) / 8;
    // The mask drops spare bits of the last byte: reading 12 bits from FF FF gives 4095, not
    // 65535.
    return read_image(s, &value, width, width) ? value & bit_mask(bits) : 0;
}

int64_t string_read_signed_bits(const string_descriptor* s, int32_t bits)
{
    uint64_t value = string_read_bits(s, bits);
    // Copies the sign bit upward. With 4 bits, 15 has bit 3 set and becomes -1, while 7 stays 7.
    // The range test keeps the shift legal when string_read_bits has refused the width; 64 bits
    // already carry their sign.
    if (bits >= 1 && bits < 64 && (value >> (bits - 1)) & 1)
        value |= ~bit_mask(bits);
    return static_cast<int64_t>(value);
}

// MBF: an exponent byte (0 for zero, else the binary exponent + 128 of a
// mantissa in [0.5, 1)), below it the mantissa with its leading 1 replaced
// by the sign. Singles keep 24 mantissa bits in 3 bytes, doubles 56 in 7.
static bool mbf_encode(double value, int mantissa_bytes, uint8_t* out)
{
    // out must have room for mantissa_bytes + 1 bytes; zero, negative zero included, is this
    // cleared image.
    std::memset(out, 0, mantissa_bytes + 1);
    if (value == 0)
        return true;
    if (!std::isfinite(value))
        return false;
    int exponent = 0;
    double fraction = std::frexp(std::fabs(value), &exponent);
    // Exponents from -127 to 127 fit the byte. Magnitudes of 2^127 and up are refused, and so are
    // those below 2^-128, which are not rounded to zero. Byte 0 is kept for zero itself.
    if (exponent + 128 < 1 || exponent + 128 > 255)
        return false;
    const int mantissa_bits = mantissa_bytes * 8;
    // For 1.0, frexp gives 0.5 and exponent 1, so the 24-bit mantissa is 0x800000; its top bit is
    // cleared and the image is 00 00 00 81. For -1.0 the sign takes that bit: 00 00 80 81.
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, mantissa_bits));
    mantissa &= ~(uint64_t{1} << (mantissa_bits - 1));
    if (value < 0)
        mantissa |= uint64_t{1} << (mantissa_bits - 1);
    std::memcpy(out, &mantissa, mantissa_bytes);
    out[mantissa_bytes] = static_cast<uint8_t>(exponent + 128);
    return true;
}

static double mbf_decode(const uint8_t* in, int mantissa_bytes)
{
    // A zero exponent byte means zero whatever the mantissa bytes hold.
    if (in[mantissa_bytes] == 0)
        return 0;
    const int mantissa_bits = mantissa_bytes * 8;
    uint64_t mantissa = 0;
    std::memcpy(&mantissa, in, mantissa_bytes);
    // The sign has to be read before the next step puts the implied leading 1 back in the same
    // bit.
    const bool negative = (mantissa >> (mantissa_bits - 1)) & 1;
    mantissa |= uint64_t{1} << (mantissa_bits - 1);
    // The mantissa is now an integer, so its bit count comes off the exponent: 0x800000 with byte
    // 129 scales by 2^(129 - 128 - 24) = 2^-23, giving 1.0. A 56-bit mantissa is rounded to a
    // double's 53 bits in the cast.
    double magnitude = std::ldexp(static_cast<double>(mantissa), in[mantissa_bytes] - 128 - mantissa_bits);
    return negative ? -magnitude : magnitude;
}

static string_descriptor* make_mbf(double value, int mantissa_bytes)
{
    // Sized for the larger form, 7 mantissa bytes and the exponent.
    uint8_t image[8];
    if (new_error)
        return string_new(0, true);
    if (!mbf_encode(value, mantissa_bytes, image)) {
        error_raise(5);
        return string_new(0, true);
    }
    return string_temp_copy(image, mantissa_bytes + 1);
}

string_descriptor* string_make_mbf_single(float value)
{
    return make_mbf(value, 3);
}

string_descriptor* string_make_mbf_double(double value)
{
    return make_mbf(value, 7);
}

float string_read_mbf_single(const string_descriptor* s)
{
    uint8_t image[4];
    return read_image(s, image, 4, 4) ? static_cast<float>(mbf_decode(image, 3)) : 0.0f;
}

double string_read_mbf_double(const string_descriptor* s)
{
    uint8_t image[8];
    return read_image(s, image, 8, 8) ? mbf_decode(image, 7) : 0.0;
}
