// The 80-bit type's arithmetic and conversions in software, result for
// result as the x87 computes them in its default mode (64-bit precision,
// round to nearest, every exception masked).
#include <cmath>

#include "runtime/core/bits_as.h"
#include "runtime/core/x87_rounding.h"

namespace {

// The class that each operation settles first, before it touches exponent or mantissa. KIND_FINITE
// covers normals and denormals alike, because unpack normalises both; KIND_NAN also takes the
// refused encodings, so is_supported_nan is needed to tell the two apart.
enum value_kind { KIND_ZERO, KIND_FINITE, KIND_INFINITE, KIND_NAN };

// An 80-bit value taken apart: for a finite one, mantissa (bit 63 set)
// times 2^(exponent - 63).
struct unpacked {
    value_kind kind = KIND_ZERO;
    bool negative = false;
    // Unbiased, and for a denormal lower than the format's own minimum of -16382. It stays 0, like
    // the mantissa, for zeros, infinities and NaNs; x87_compare relies on this to find two
    // infinities equal.
    int exponent = 0;
    uint64_t mantissa = 0;
};

constexpr uint64_t INTEGER_BIT = uint64_t{1} << 63;
constexpr uint64_t QUIET_BIT = uint64_t{1} << 62;

// What an invalid operation gives: the negative quiet NaN with only the
// integer and quiet bits set.
x87_extended indefinite()
{
    return x87_make(INTEGER_BIT | QUIET_BIT, 0xFFFF);
}

// Encodings the processor refuses as operands (an exponent with a clear
// integer bit: unnormals, pseudo-infinities, pseudo-NaNs) count as NaNs
// here; a denormal's exponent field of 0 with the integer bit set (a
// pseudo-denormal) is read as exponent 1, as the processor reads it.
unpacked unpack(x87_extended v)
{
    unpacked u;
    u.negative = v.sign_exponent >> 15;
    const int field = v.sign_exponent & 0x7FFF;
    if (field == 0x7FFF) {
        // Only the exact mantissa 2^63 is an infinity. A clear integer bit, even with all other
        // bits zero, lands in KIND_NAN.
        u.kind = v.mantissa == INTEGER_BIT ? KIND_INFINITE : KIND_NAN;
        return u;
    }
    if (field == 0) {
        if (v.mantissa == 0)
            return u;
        // Normalising moves the leading one to bit 63 and lowers the exponent to match. The
        // smallest denormal, mantissa 1, gets shift 63 and exponent -16445; a pseudo-denormal gets
        // shift 0 and exponent -16382.
        const int shift = std::countl_zero(v.mantissa);
        u.kind = KIND_FINITE;
        u.mantissa = v.mantissa << shift;
        u.exponent = -16382 - shift;
        return u;
    }
    if (!(v.mantissa & INTEGER_BIT)) {
        u.kind = KIND_NAN;
        return u;
    }
    u.kind = KIND_FINITE;
    u.mantissa = v.mantissa;
    u.exponent = field - 16383;
    return u;
}

bool is_supported_nan(x87_extended v)
{
    // The left shift drops the integer bit, so what is tested is the fraction: zero there means an
    // infinity, not a NaN.
    return (v.sign_exponent & 0x7FFF) == 0x7FFF && (v.mantissa & INTEGER_BIT) && (v.mantissa << 1) != 0;
}

// A NaN operand comes back quiet; of two NaNs, a quiet one before a
// signalling one, else the larger significand (the positive one on a tie).
// A refused encoding gives the indefinite NaN.
x87_extended propagate_nan(x87_extended a, x87_extended b)
{
    // At least one operand must be of KIND_NAN; callers check that first. With none, the last
    // branch would hand back b.
    const unpacked ua = unpack(a), ub = unpack(b);
    if ((ua.kind == KIND_NAN && !is_supported_nan(a)) || (ub.kind == KIND_NAN && !is_supported_nan(b)))
        return indefinite();
    x87_extended pick;
    if (ua.kind == KIND_NAN && ub.kind == KIND_NAN) {
        const bool a_quiet = a.mantissa & QUIET_BIT, b_quiet = b.mantissa & QUIET_BIT;
        if (a_quiet != b_quiet)
            pick = a_quiet ? a : b;
        else if ((a.mantissa << 1) != (b.mantissa << 1))
            pick = (a.mantissa << 1) > (b.mantissa << 1) ? a : b;
        else
            pick = (a.sign_exponent >> 15) ? b : a;
    } else {
        pick = ua.kind == KIND_NAN ? a : b;
    }
    // Quietened only after the choice, since the choice depends on which operand was quiet to
    // begin with. Sign and payload stay as they were.
    pick.mantissa |= QUIET_BIT;
    return pick;
}

x87_extended signed_zero(bool negative)
{
    return x87_make(0, negative ? 0x8000 : 0);
}

x87_extended signed_infinity(bool negative)
{
    return x87_make(INTEGER_BIT, negative ? 0xFFFF : 0x7FFF);
}

// The common exit of addition, multiplication and division. The significand must have bit 127 set,
// and exponent is the weight of that bit; overflow to infinity and the shift into denormals happen
// in round_to_format, so callers may pass exponents outside the format's range.
x87_extended round_pack(bool negative, u128 significand, int64_t exponent, bool sticky)
{
    return x87_pack(negative, round_to_format(significand, exponent, sticky, X87_FORMAT));
}

// The sum of two finite or zero values, b's sign already applied.
x87_extended add_finite(unpacked a, unpacked b)
{
    // Two zeros give -0 only when both are negative; -0 + +0 is +0.
    if (a.kind == KIND_ZERO && b.kind == KIND_ZERO)
        return signed_zero(a.negative && b.negative);
    // Adding zero is exact: the low 64 bits are empty, so nothing is rounded, and a denormal is
    // merely shifted back to its stored form.
    if (b.kind == KIND_ZERO)
        return round_pack(a.negative, {a.mantissa, 0}, a.exponent, false);
    if (a.kind == KIND_ZERO)
        return round_pack(b.negative, {b.mantissa, 0}, b.exponent, false);
    // With the larger magnitude in a, the alignment shift is never negative, the subtraction below
    // cannot go under zero, and the result takes a's sign.
    if (b.exponent > a.exponent || (b.exponent == a.exponent && b.mantissa > a.mantissa))
        std::swap(a, b);
    // The smaller one aligned under the larger; bits it loses are folded
    // into its lowest bit, far below where the result is rounded.
    bool lost = false;
    u128 small = u128_shift_right({b.mantissa, 0}, a.exponent - b.exponent, lost);
    // Bits are lost only when the exponents differ by more than 64. A subtraction then cancels at
    // most one leading bit, so this lowest bit remains well below the rounding position and acts
    // as a sticky bit.
    small.lo |= lost;
    const u128 large = {a.mantissa, 0};
    int exponent = a.exponent;
    u128 sum;
    bool sticky = false;
    if (a.negative == b.negative) {
        sum.lo = large.lo + small.lo;
        const uint64_t carry = sum.lo < large.lo;
        sum.hi = large.hi + small.hi + carry;
        // The sum ran past 128 bits. The carry returns as bit 127 after a shift by one: for 1.0 +
        // 1.0 the high halves 2^63 + 2^63 wrap to 0, and the result is mantissa 2^63 with exponent
        // 1, which is 2.0.
        if (sum.hi < large.hi || (sum.hi == large.hi && carry)) {
            sum = u128_shift_right(sum, 1, sticky);
            sum.hi |= INTEGER_BIT;
            ++exponent;
        }
    } else {
        sum.lo = large.lo - small.lo;
        const uint64_t borrow = large.lo < small.lo;
        sum.hi = large.hi - small.hi - borrow;
        // Exact cancellation gives +0 whatever the operands' signs, as round to nearest requires.
        if (sum.hi == 0 && sum.lo == 0)
            return signed_zero(false);
        // Cancelled leading bits are shifted out to restore bit 127. 1.5 - 1.0 leaves 0x4000... in
        // the high half, so shift is 1 and the exponent drops to -1: 0.5.
        const int shift = u128_leading_zeros(sum);
        sum = u128_shift_left(sum, shift);
        exponent -= shift;
    }
    return round_pack(a.negative, sum, exponent, sticky);
}

x87_extended add_signed(x87_extended a, x87_extended b, bool subtract)
{
    unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == KIND_NAN || ub.kind == KIND_NAN)
        return propagate_nan(a, b);
    // Subtraction is addition with b's sign flipped. The flip comes after the NaN check, and on
    // the unpacked copy, so a NaN passed as b keeps its own sign.
    ub.negative ^= subtract;
    if (ua.kind == KIND_INFINITE || ub.kind == KIND_INFINITE) {
        // Infinities of opposite effective sign have no defined sum, so this includes infinity
        // minus the same infinity.
        if (ua.kind == KIND_INFINITE && ub.kind == KIND_INFINITE && ua.negative != ub.negative)
            return indefinite();
        return signed_infinity(ua.kind == KIND_INFINITE ? ua.negative : ub.negative);
    }
    return add_finite(ua, ub);
}

// The full 128-bit product of two 64-bit numbers.
u128 multiply_64(uint64_t a, uint64_t b)
{
    const uint64_t a_lo = a & 0xFFFFFFFF, a_hi = a >> 32, b_lo = b & 0xFFFFFFFF, b_hi = b >> 32;
    const uint64_t low = a_lo * b_lo, mid1 = a_hi * b_lo, mid2 = a_lo * b_hi, high = a_hi * b_hi;
    // Three terms below 2^32 each, so the sum cannot overflow 64 bits; its upper half is the carry
    // into the high word.
    const uint64_t middle = (low >> 32) + (mid1 & 0xFFFFFFFF) + (mid2 & 0xFFFFFFFF);
    return {high + (mid1 >> 32) + (mid2 >> 32) + (middle >> 32), (middle << 32) | (low & 0xFFFFFFFF)};
}

}  // namespace

x87_extended operator+(x87_extended a, x87_extended b)
{
    return add_signed(a, b, false);
}

x87_extended operator-(x87_extended a, x87_extended b)
{
    return add_signed(a, b, true);
}

x87_extended operator*(x87_extended a, x87_extended b)
{
    const unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == KIND_NAN || ub.kind == KIND_NAN)
        return propagate_nan(a, b);
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == KIND_INFINITE || ub.kind == KIND_INFINITE) {
        // Infinity times zero is invalid, so it must be caught before the general infinity and
        // zero results.
        if (ua.kind == KIND_ZERO || ub.kind == KIND_ZERO)
            return indefinite();
        return signed_infinity(negative);
    }
    if (ua.kind == KIND_ZERO || ub.kind == KIND_ZERO)
        return signed_zero(negative);
    u128 product = multiply_64(ua.mantissa, ub.mantissa);
    int exponent = ua.exponent + ub.exponent;
    // Two mantissas in [2^63, 2^64) multiply to at least 2^126, so the leading one is at bit 127
    // or 126. 1.5 * 1.5 sets bit 127 and raises the exponent to 1 (1.125 * 2); 1.0 * 1.0 needs the
    // shift instead. The product is exact, hence no sticky bit.
    if (product.hi >> 63)
        ++exponent;
    else
        product = u128_shift_left(product, 1);
    return round_pack(negative, product, exponent, false);
}

x87_extended operator/(x87_extended a, x87_extended b)
{
    const unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == KIND_NAN || ub.kind == KIND_NAN)
        return propagate_nan(a, b);
    const bool negative = ua.negative != ub.negative;
    // The order of these cases matters: infinity over infinity and zero over zero are invalid,
    // while infinity over zero is still an infinity and a finite value over zero gives a signed
    // infinity.
    if (ua.kind == KIND_INFINITE)
        return ub.kind == KIND_INFINITE ? indefinite() : signed_infinity(negative);
    if (ub.kind == KIND_INFINITE)
        return signed_zero(negative);
    if (ub.kind == KIND_ZERO)
        return ua.kind == KIND_ZERO ? indefinite() : signed_infinity(negative);
    if (ua.kind == KIND_ZERO)
        return signed_zero(negative);
    // 66 quotient bits, one by one, then the remainder says whether more
    // would follow: enough to round to 64 bits exactly.
    int exponent = ua.exponent - ub.exponent;
    u128 remainder = {0, ua.mantissa};
    // Doubling a smaller dividend makes the first quotient bit 1, so the quotient's length is
    // fixed. For 1/3 the mantissa 2^63 is below that of 3, and the exponent goes from -1 to -2:
    // 1.333... * 2^-2.
    if (ua.mantissa < ub.mantissa) {
        remainder = u128_shift_left(remainder, 1);
        --exponent;
    }
    u128 quotient;
    for (int i = 0; i < 66; ++i) {
        quotient = u128_shift_left(quotient, 1);
        // Before each step the remainder is below twice the divisor, so it may need 65 bits; a set
        // bit in hi means it exceeds the divisor whatever lo holds.
        if (remainder.hi || remainder.lo >= ub.mantissa) {
            const uint64_t borrow = remainder.lo < ub.mantissa;
            remainder.lo -= ub.mantissa;
            remainder.hi -= borrow;
            quotient.lo |= 1;
        }
        remainder = u128_shift_left(remainder, 1);
    }
    // The leading quotient bit is bit 65, and the shift by 62 brings it to bit 127. Below the 64
    // mantissa bits remain the half bit and one more; a non-zero remainder supplies the sticky
    // flag.
    return round_pack(negative, u128_shift_left(quotient, 62), exponent, remainder.hi || remainder.lo);
}

x87_extended operator-(x87_extended a)
{
    // Flipping the bit directly also negates zeros and NaNs, which subtracting from zero would not
    // do: 0 - (+0) is +0.
    a.sign_exponent ^= 0x8000;
    return a;
}

// Gives -1, 0 or 1, and 2 when either operand is a NaN or a refused encoding. The comparison
// operators below depend on that fourth value.
int x87_compare(x87_extended a, x87_extended b)
{
    const unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == KIND_NAN || ub.kind == KIND_NAN)
        return 2;
    if (ua.kind == KIND_ZERO && ub.kind == KIND_ZERO)
        return 0;
    // Magnitudes in order: zero, finite by exponent then mantissa, infinite.
    auto rank = [](const unpacked& u) {
        struct key {
            int level;
            int exponent;
            uint64_t mantissa;
        };
        return key{u.kind == KIND_ZERO ? 0 : u.kind == KIND_FINITE ? 1 : 2, u.exponent, u.mantissa};
    };
    const auto ka = rank(ua), kb = rank(ub);
    int magnitude = 0;
    if (ka.level != kb.level)
        magnitude = ka.level < kb.level ? -1 : 1;
    else if (ka.exponent != kb.exponent)
        magnitude = ka.exponent < kb.exponent ? -1 : 1;
    else if (ka.mantissa != kb.mantissa)
        magnitude = ka.mantissa < kb.mantissa ? -1 : 1;
    const bool a_negative = ua.kind != KIND_ZERO && ua.negative;
    const bool b_negative = ub.kind != KIND_ZERO && ub.negative;
    if (a_negative != b_negative)
        return a_negative ? -1 : 1;
    // Among negatives the larger magnitude is the smaller number: for -3 and -2 magnitude is 1 and
    // the result -1.
    return a_negative ? -magnitude : magnitude;
}

bool x87_isinf(x87_extended value)
{
    return unpack(value).kind == KIND_INFINITE;
}

bool x87_isnan(x87_extended value)
{
    return unpack(value).kind == KIND_NAN;
}

x87_extended x87_from_uint64(uint64_t value)
{
    if (value == 0)
        return signed_zero(false);
    // Exact for every input, as 64 bits fit the mantissa. For 10 the shift is 60, the mantissa
    // 0xA000... and the exponent field 3 + 16383.
    const int shift = std::countl_zero(value);
    return x87_make(value << shift, static_cast<uint16_t>(63 - shift + 16383));
}

x87_extended x87_from_int64(int64_t value)
{
    // Negated as unsigned, because the most negative int64_t has no positive counterpart; it comes
    // out as 2^63.
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    x87_extended result = x87_from_uint64(magnitude);
    if (value < 0)
        result.sign_exponent |= 0x8000;
    return result;
}

// A float or double's fields widened exactly: the mantissa moves to the
// top, a NaN keeps its payload and becomes quiet.
static x87_extended widen(bool negative, int field, uint64_t fraction, int fraction_bits, int bias)
{
    const uint16_t sign = negative ? 0x8000 : 0;
    const int max_field = bias * 2 + 1;
    if (field == max_field) {
        if (fraction == 0)
            return signed_infinity(negative);
        // The fraction's top bit lands on the quiet bit, so setting that bit quiets a signalling
        // NaN and leaves the rest of the payload in place.
        return x87_make(INTEGER_BIT | QUIET_BIT | fraction << (63 - fraction_bits), sign | 0x7FFF);
    }
    if (field == 0) {
        if (fraction == 0)
            return signed_zero(negative);
        // A denormal has no implicit leading one, so its first set bit is moved to bit 63. For the
        // smallest double, fraction 1, shift is 63 and the exponent 1 - 1023 - (63 - 11) = -1074.
        const int shift = std::countl_zero(fraction);
        return x87_make(fraction << shift, static_cast<uint16_t>(sign | (1 - bias - (shift - (63 - fraction_bits)) + 16383)));
    }
    return x87_make(INTEGER_BIT | fraction << (63 - fraction_bits), static_cast<uint16_t>(sign | (field - bias + 16383)));
}

x87_extended x87_from_double(double value)
{
    const uint64_t bits = bits_as<uint64_t>(value);
    return widen(bits >> 63, static_cast<int>(bits >> 52 & 0x7FF), bits & ((uint64_t{1} << 52) - 1), 52, 1023);
}

x87_extended x87_from_float(float value)
{
    const uint32_t bits = bits_as<uint32_t>(value);
    return widen(bits >> 31, static_cast<int>(bits >> 23 & 0xFF), bits & ((uint32_t{1} << 23) - 1), 23, 127);
}

// The value rounded once into a narrower format, as its bit pattern.
static uint64_t narrow(x87_extended value, binary_format format, int fraction_bits)
{
    const unpacked u = unpack(value);
    // In both narrow formats the bias equals the largest exponent: 1023 and 127.
    const int bias = format.max_exponent;
    const int sign_shift = fraction_bits == 52 ? 63 : 31;
    const uint64_t sign = uint64_t{u.negative} << sign_shift;
    const uint64_t max_field = static_cast<uint64_t>(bias * 2 + 1);
    const uint64_t fraction_mask = (uint64_t{1} << fraction_bits) - 1;
    switch (u.kind) {
    case KIND_ZERO:
        return sign;
    case KIND_INFINITE:
        return sign | max_field << fraction_bits;
    case KIND_NAN:
        // A refused encoding becomes the narrow format's negative quiet NaN, ignoring its own sign
        // and bits.
        if (!is_supported_nan(value))
            return uint64_t{1} << sign_shift | max_field << fraction_bits |
                   uint64_t{1} << (fraction_bits - 1);
        // The payload keeps its top bits and loses the low ones. Setting the quiet bit also keeps
        // the fraction from becoming zero, which would read as an infinity.
        return sign | max_field << fraction_bits | ((value.mantissa << 1) >> (64 - fraction_bits)) |
               uint64_t{1} << (fraction_bits - 1);
    case KIND_FINITE:
        break;
    }
    const rounded_value r = round_to_format({u.mantissa, 0}, u.exponent, false, format);
    if (r.infinite)
        return sign | max_field << fraction_bits;
    // Without the leading bit the result is a denormal or zero and takes field 0. A denormal
    // rounded up to the smallest normal has the bit, and gets field 1.
    const uint64_t field = (r.mantissa >> fraction_bits) ? static_cast<uint64_t>(r.exponent + bias) : 0;
    return sign | field << fraction_bits | (r.mantissa & fraction_mask);
}

double x87_to_double(x87_extended value)
{
    return bits_as<double>(narrow(value, DOUBLE_FORMAT, 52));
}

float x87_to_float(x87_extended value)
{
    return bits_as<float>(static_cast<uint32_t>(narrow(value, SINGLE_FORMAT, 23)));
}

x87_extended::x87_extended(float value) : x87_extended(x87_from_float(value)) {}
x87_extended::x87_extended(double value) : x87_extended(x87_from_double(value)) {}
x87_extended::x87_extended(int value) : x87_extended(x87_from_int64(value)) {}
x87_extended::x87_extended(long value) : x87_extended(x87_from_int64(value)) {}
x87_extended::x87_extended(long long value) : x87_extended(x87_from_int64(value)) {}
x87_extended::x87_extended(unsigned value) : x87_extended(x87_from_uint64(value)) {}
x87_extended::x87_extended(unsigned long value) : x87_extended(x87_from_uint64(value)) {}
x87_extended::x87_extended(unsigned long long value) : x87_extended(x87_from_uint64(value)) {}
x87_extended::operator double() const { return x87_to_double(*this); }
// Goes straight from 80 bits to float; passing through double would round twice.
x87_extended::operator float() const { return x87_to_float(*this); }

bool operator==(x87_extended a, x87_extended b) { return x87_compare(a, b) == 0; }
bool operator!=(x87_extended a, x87_extended b) { return x87_compare(a, b) != 0; }
bool operator<(x87_extended a, x87_extended b) { return x87_compare(a, b) == -1; }
bool operator>(x87_extended a, x87_extended b) { return x87_compare(a, b) == 1; }
bool operator<=(x87_extended a, x87_extended b) { const int c = x87_compare(a, b); return c == -1 || c == 0; }
// Tested against 1 and 0 by name, since c >= 0 would also accept the 2 of an unordered pair. With
// a NaN, != is the one operator that holds.
bool operator>=(x87_extended a, x87_extended b) { const int c = x87_compare(a, b); return c == 1 || c == 0; }

// Infinity and NaN tests of this target's `extended`, whichever form it
// has: the overload for its type is the one taken.
[[maybe_unused]] static bool is_infinite(long double value) { return std::isinf(value); }
[[maybe_unused]] static bool is_infinite(x87_extended value) { return x87_isinf(value); }
[[maybe_unused]] static bool is_nan(long double value) { return std::isnan(value); }
[[maybe_unused]] static bool is_nan(x87_extended value) { return x87_isnan(value); }

bool extended_isinf(extended value)
{
    return is_infinite(value);
}

bool extended_isnan(extended value)
{
    return is_nan(value);
}
