// Decimal text to an 80-bit value, rounded once. Reading through a wider
// binary type first (IEEE quadruple, say) rounds twice and misses the
// nearest 80-bit value whenever the text lies just off a point halfway
// between two of them, so the digits are kept as an exact integer and the
// quotient or product that makes the value is taken to 66 bits plus a
// sticky bit, which is all one correct rounding needs.
#include <string>
#include <vector>

#include "runtime/core/x87_rounding.h"

namespace {

// An unsigned integer of any size, 32-bit limbs, lowest first, no zero
// limbs on top.
using big = std::vector<uint32_t>;

void trim(big& n)
{
    while (!n.empty() && n.back() == 0)
        n.pop_back();
}

void multiply_add(big& n, uint32_t factor, uint32_t addend)
{
    uint64_t carry = addend;
    for (uint32_t& limb : n) {
        const uint64_t product = uint64_t{limb} * factor + carry;
        limb = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry)
        n.push_back(static_cast<uint32_t>(carry));
}

int64_t bit_length(const big& n)
{
    return n.empty() ? 0 : static_cast<int64_t>(n.size()) * 32 - std::countl_zero(n.back());
}

big shift_left(const big& n, int64_t bits)
{
    if (n.empty())
        return n;
    const size_t limbs = static_cast<size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    big result(limbs, 0);
    uint32_t carry = 0;
    for (uint32_t limb : n) {
        result.push_back(rest ? (limb << rest) | carry : limb);
        carry = rest ? limb >> (32 - rest) : 0;
    }
    if (carry)
        result.push_back(carry);
    return result;
}

void shift_right_one(big& n)
{
    for (size_t i = 0; i < n.size(); ++i)
        n[i] = (n[i] >> 1) | (i + 1 < n.size() ? n[i + 1] << 31 : 0);
    trim(n);
}

int compare(const big& a, const big& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// a -= b, with a >= b.
void subtract(big& a, const big& b)
{
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t d = int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0;
        a[i] = static_cast<uint32_t>(d + (borrow << 32));
    }
    trim(a);
}

// The top 128 bits of n (which has at least one bit), and whether any
// bit below them is set.
u128 top_bits(const big& n, bool& sticky)
{
    const int64_t length = bit_length(n);
    auto bit = [&](int64_t i) { return i >= 0 && (n[static_cast<size_t>(i / 32)] >> (i % 32) & 1); };
    u128 top;
    for (int64_t i = length - 1; i >= length - 128; --i) {
        top = u128_shift_left(top, 1);
        top.lo |= bit(i);
    }
    // Below them: the whole limbs first, then the bits of the limb they end in.
    const int64_t below = length - 128;
    for (int64_t limb = 0; limb < below / 32 && !sticky; ++limb)
        sticky = n[static_cast<size_t>(limb)] != 0;
    for (int64_t i = below / 32 * 32; i < below && !sticky; ++i)
        sticky = bit(i);
    return top;
}

big multiply(const big& a, const big& b)
{
    big product(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const uint64_t t = uint64_t{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        product[i + b.size()] = static_cast<uint32_t>(carry);
    }
    trim(product);
    return product;
}

big power_of_5(int64_t exponent)
{
    big n{1};
    for (; exponent >= 13; exponent -= 13)
        multiply_add(n, 1220703125, 0);  // 5^13
    for (; exponent > 0; --exponent)
        multiply_add(n, 5, 0);
    return n;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Beyond these decimal exponents nothing but zero or an infinity is left;
// clamping keeps the arithmetic on ordinary integers.
constexpr int64_t EXPONENT_CLAMP = 100000000;

}  // namespace

x87_extended x87_from_decimal(std::string_view text)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::string digits;
    int64_t point_shift = 0;  // the value is digits * 10^(point_shift + exponent)
    bool any_digit = false;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        any_digit = true;
        if (!digits.empty() || text[pos] != '0')
            digits += text[pos];
    }
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size() && is_digit(text[pos]); ++pos) {
            any_digit = true;
            if (!digits.empty() || text[pos] != '0')
                digits += text[pos];
            --point_shift;
        }
    }
    if (!any_digit)
        return x87_make(0, 0);
    int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        size_t at = pos + 1;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            exponent_negative = text[at++] == '-';
        for (; at < text.size() && is_digit(text[at]); ++at)
            if (exponent < EXPONENT_CLAMP)
                exponent = exponent * 10 + (text[at] - '0');
        if (exponent_negative)
            exponent = -exponent;
    }
    const uint16_t sign = negative ? 0x8000 : 0;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++point_shift;
    }
    if (digits.empty())
        return x87_make(0, sign);

    // value = integer * 10^scale, with the integer's last digit non-zero.
    const int64_t scale = point_shift + exponent;
    const int64_t count = static_cast<int64_t>(digits.size());
    if (count + scale > 4934)  // at least 10^4933, above the largest value
        return x87_make(uint64_t{1} << 63, sign | 0x7FFF);
    if (count + scale < -4952)  // below 10^-4952, under half the smallest denormal
        return x87_make(0, sign);

    big integer;
    for (size_t i = 0; i < digits.size(); i += 9) {
        uint32_t chunk = 0, factor = 1;
        for (size_t j = i; j < digits.size() && j < i + 9; ++j) {
            chunk = chunk * 10 + static_cast<uint32_t>(digits[j] - '0');
            factor *= 10;
        }
        multiply_add(integer, factor, chunk);
    }

    bool sticky = false;
    if (scale >= 0) {
        // integer * 5^scale * 2^scale, exact.
        const big product = multiply(integer, power_of_5(scale));
        const u128 top = top_bits(product, sticky);
        return x87_pack(negative, round_to_format(top, bit_length(product) - 1 + scale, sticky, X87_FORMAT));
    }

    // integer / 5^-scale * 2^scale: the quotient is made 66 or 67 bits
    // long by shifting the larger side, the remainder becomes the sticky bit.
    big divisor = power_of_5(-scale);
    int64_t binary_exponent = scale;
    const int64_t difference = bit_length(integer) - bit_length(divisor);
    big remainder = integer;
    if (difference < 66) {
        remainder = shift_left(integer, 66 - difference);
        binary_exponent -= 66 - difference;
    } else {
        divisor = shift_left(divisor, difference - 66);
        binary_exponent += difference - 66;
    }
    big step = shift_left(divisor, 66);
    u128 quotient;
    for (int i = 66; i >= 0; --i) {
        quotient = u128_shift_left(quotient, 1);
        if (compare(remainder, step) >= 0) {
            subtract(remainder, step);
            quotient.lo |= 1;
        }
        shift_right_one(step);
    }
    sticky = !remainder.empty();
    const int leading = u128_leading_zeros(quotient);
    return x87_pack(negative, round_to_format(u128_shift_left(quotient, leading), 127 - leading + binary_exponent,
                                              sticky, X87_FORMAT));
}

extended extended_from_decimal(std::string_view text)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    x87_image(x87_from_decimal(text), image);
    return extended_from_image(image);
}
