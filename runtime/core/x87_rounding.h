// The one rounding step of the software 80-bit type, shared by its
// arithmetic and its decimal reading: an exact value (or one whose lost
// low bits are remembered as a sticky flag) rounded to nearest, ties to
// even, into a binary format of p mantissa bits with its exponent range
// and denormals.
#pragma once

#include <cstdint>

#include "runtime/core/extended.h"

// A 128-bit unsigned value.
struct u128 {
    uint64_t hi = 0;
    uint64_t lo = 0;
};

// v shifted right by n; the bits shifted out are ORed into sticky.
inline u128 u128_shift_right(u128 v, int n, bool& sticky)
{
    if (n <= 0)
        return v;
    if (n >= 128) {
        sticky |= (v.hi | v.lo) != 0;
        return {};
    }
    if (n >= 64) {
        sticky |= v.lo != 0 || (n > 64 && (v.hi << (128 - n)) != 0);
        return {0, v.hi >> (n - 64)};
    }
    sticky |= (v.lo << (64 - n)) != 0;
    return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

inline u128 u128_shift_left(u128 v, int n)
{
    if (n <= 0)
        return v;
    if (n >= 128)
        return {};
    if (n >= 64)
        return {v.lo << (n - 64), 0};
    return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

inline int u128_leading_zeros(u128 v)
{
    return v.hi ? std::countl_zero(v.hi) : 64 + std::countl_zero(v.lo);
}

// A binary floating-point format: mantissa bits (the leading one counted),
// the exponent of its smallest normal and of its largest finite numbers.
struct binary_format {
    int mantissa_bits;
    int min_exponent;
    int max_exponent;
};

constexpr binary_format X87_FORMAT = {64, -16382, 16383};
constexpr binary_format DOUBLE_FORMAT = {53, -1022, 1023};
constexpr binary_format SINGLE_FORMAT = {24, -126, 127};

// A rounded magnitude: mantissa (below 2^(p-1) for a denormal or zero)
// times 2^(exponent - p + 1), or an infinity.
struct rounded_value {
    uint64_t mantissa = 0;
    int exponent = 0;
    bool infinite = false;
};

// The magnitude significand / 2^127 * 2^exponent, significand's bit 127 set,
// with `sticky` when bits below it were lost, rounded once into the format.
inline rounded_value round_to_format(u128 significand, int64_t exponent, bool sticky, binary_format format)
{
    rounded_value result;
    const int p = format.mantissa_bits;
    // Below the normal range the mantissa loses bits at its low end.
    const int64_t denormal_shift = exponent < format.min_exponent ? format.min_exponent - exponent : 0;
    u128 s = u128_shift_right(significand, denormal_shift > 200 ? 200 : static_cast<int>(denormal_shift), sticky);
    result.exponent = static_cast<int>(exponent < format.min_exponent ? format.min_exponent
                                       : exponent > format.max_exponent + 1 ? format.max_exponent + 1
                                                                            : exponent);
    uint64_t mantissa = p == 64 ? s.hi : s.hi >> (64 - p);
    // The bits below the mantissa, left-aligned: the first is the half.
    const u128 below = u128_shift_left(s, p);
    const bool half = below.hi >> 63;
    const bool rest = (below.hi << 1) != 0 || below.lo != 0 || sticky;
    if (half && (rest || (mantissa & 1))) {
        ++mantissa;
        const uint64_t overflow = p == 64 ? 0 : uint64_t{1} << p;
        if (mantissa == overflow) {
            mantissa = uint64_t{1} << (p - 1);
            ++result.exponent;
        }
    }
    result.mantissa = mantissa;
    result.infinite = result.exponent > format.max_exponent;
    return result;
}

// A rounded magnitude with its sign as an 80-bit value.
inline x87_extended x87_pack(bool negative, rounded_value r)
{
    const uint16_t sign = negative ? 0x8000 : 0;
    if (r.infinite)
        return x87_make(uint64_t{1} << 63, sign | 0x7FFF);
    if (!(r.mantissa >> 63))  // denormal or zero
        return x87_make(r.mantissa, sign);
    return x87_make(r.mantissa, static_cast<uint16_t>(sign | (r.exponent + 16383)));
}
