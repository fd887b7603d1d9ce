// The software 80-bit type against the x87: tables of the cases where a
// rounding goes wrong first (halfway points, carries into the exponent,
// denormals, overflow, refused encodings), each with the ten-byte image
// the x87 gives, and where the processor has the format, a seeded sweep of
// random operands compared with it bit for bit. Where it has not, the
// tables' images are what the software type must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/core/bits_as.h"
#include "runtime/core/extended.h"

namespace {

// "SSSS:MMMMMMMMMMMMMMMM": sign and exponent, then the mantissa, in hex.
x87_extended parse(const char* text)
{
    // Both stay zero if the text does not parse: EXPECT_EQ records the failure with the offending
    // text but does not stop, so the case goes on with whatever was read.
    unsigned sign_exponent = 0;
    unsigned long long mantissa = 0;
    EXPECT_EQ(std::sscanf(text, "%4x:%16llx", &sign_exponent, &mantissa), 2) << text;
    return x87_make(mantissa, static_cast<uint16_t>(sign_exponent));
}

// Results are compared through this text and not with ==, which calls +0 and -0 equal and a NaN
// unequal to itself. The text differs whenever any bit does, and a failure prints in the tables'
// own notation.
std::string show(x87_extended v)
{
    // Four digits, a colon, sixteen digits and the terminator take 22 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%04X:%016llX", v.sign_exponent, static_cast<unsigned long long>(v.mantissa));
    return text;
}

// The processor's own 80-bit long double, where it has one: the reference
// the software type is held to, whichever type `extended` is here.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define PROCESSOR_HAS_X87 1
// The bytes are copied rather than converted, so encodings that no conversion would produce, such
// as unnormals and signalling NaNs, reach the processor as they stand. A long double is larger in
// memory than its ten-byte image; the initial zero gives the rest of it a value.
long double processor(x87_extended v)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    x87_image(v, image);
    long double value = 0;
    std::memcpy(&value, image, EXTENDED_IMAGE_SIZE);
    return value;
}

// Takes only the ten bytes that hold the value. The padding after them is unspecified and must not
// reach a comparison.
x87_extended from_processor(long double v)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    std::memcpy(image, &v, EXTENDED_IMAGE_SIZE);
    return x87_from_image(image);
}
#else
#define PROCESSOR_HAS_X87 0
#endif

// This target's `extended` as the software type.
x87_extended as_software(extended v)
{
    // The image is the form both kinds of `extended` share, so this works whether the target's
    // type is the processor's or the software one.
    uint8_t image[EXTENDED_IMAGE_SIZE];
    extended_image(v, image);
    return x87_from_image(image);
}

// One template serves both sides of the comparison: with x87_extended it runs the overloaded
// operators of the software type, with long double the processor's own arithmetic. Any character
// other than the three named divides.
template <typename T>
T apply(char op, T a, T b)
{
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

// One operation, `a op b`, with operands and result in the notation parse reads. The same result
// is demanded of the software type and, where there is one, of the processor.
struct arithmetic_case {
    char op;
    const char* a;
    const char* b;
    const char* result;
    const char* what;
};

// How to read a row: exponent 3FFF stands for 2^0 and the mantissa's top bit is the integer bit,
// so the last bit of 1 is worth 2^-63. In the first row 3FBF is 64 below 3FFF, so the second term
// is 2^-64, half of that last bit, and the tie goes to the even mantissa. Expected NaNs are exact
// images too: FFFF:C000000000000000 is what an invalid operation makes, while a NaN operand keeps
// its own sign and payload and gains the quiet bit.
const arithmetic_case ARITHMETIC[] = {
    {'+', "3FFF:8000000000000000", "3FBF:8000000000000000", "3FFF:8000000000000000", "1 + 2^-64 is halfway: ties to the even 1"},
    {'+', "3FFF:8000000000000001", "3FBF:8000000000000000", "3FFF:8000000000000002", "halfway above an odd mantissa rounds up"},
    {'+', "3FFF:FFFFFFFFFFFFFFFF", "3FBF:8000000000000000", "4000:8000000000000000", "the rounding carries into the exponent"},
    {'-', "3FFF:8000000000000000", "3FBE:8000000000000000", "3FFF:8000000000000000", "1 - 2^-65 is halfway: ties to the even 1"},
    {'-', "3FFF:8000000000000000", "3FBE:8000000000000001", "3FFE:FFFFFFFFFFFFFFFF", "a little more than halfway below 1"},
    {'-', "3FFF:8000000000000000", "3FFE:FFFFFFFFFFFFFFFF", "3FBF:8000000000000000", "cancellation is exact"},
    {'+', "3FFF:8000000000000000", "3F7F:8000000000000001", "3FFF:8000000000000000", "a term far below is only a sticky bit"},
    {'+', "3FFF:8000000000000000", "3FBF:8000000000000001", "3FFF:8000000000000001",
     "1 + 2^-64 + 2^-127: above halfway by less than a quadruple-precision step"},
    {'-', "4000:8000000000000000", "3FBF:8000000000000001", "3FFF:FFFFFFFFFFFFFFFF", "a sticky bit below a borrow"},
    {'+', "7FFE:FFFFFFFFFFFFFFFF", "7FFE:FFFFFFFFFFFFFFFF", "7FFF:8000000000000000", "overflow gives infinity"},
    {'*', "7FFE:FFFFFFFFFFFFFFFF", "3FFF:8000000000000001", "7FFF:8000000000000000", "the largest value times a little over 1"},
    {'*', "7FFE:FFFFFFFFFFFFFFFF", "BFFE:FFFFFFFFFFFFFFFF", "FFFE:FFFFFFFFFFFFFFFE", "the largest value times a little under -1"},
    {'+', "0000:0000000000000001", "0000:0000000000000001", "0000:0000000000000002", "denormals add exactly"},
    {'+', "0000:7FFFFFFFFFFFFFFF", "0000:0000000000000001", "0001:8000000000000000", "a denormal sum becomes the smallest normal"},
    {'-', "0001:8000000000000001", "0001:8000000000000000", "0000:0000000000000001", "two normals whose difference is a denormal"},
    {'*', "0001:8000000000000003", "3FFE:8000000000000000", "0000:4000000000000002", "halved into the denormals, ties to even"},
    {'*', "0001:8000000000000001", "3FFE:8000000000000000", "0000:4000000000000000", "halved into the denormals, ties to even (down)"},
    {'*', "0000:0000000000000001", "3FFE:8000000000000000", "0000:0000000000000000", "half the smallest denormal ties to zero"},
    {'*', "0000:0000000000000001", "3FFE:C000000000000000", "0000:0000000000000001", "three quarters of it rounds up"},
    {'/', "0001:8000000000000000", "4000:8000000000000000", "0000:4000000000000000", "the smallest normal halved"},
    {'*', "3FFF:8000000080000000", "3FFF:8000000080000000", "3FFF:8000000100000000", "(1+2^-32)^2 = 1+2^-31+2^-64: a tie"},
    {'*', "3FFF:8000000080000001", "3FFF:8000000080000000", "3FFF:8000000100000002", "just over the tie"},
    {'/', "3FFF:8000000000000000", "4000:C000000000000000", "3FFD:AAAAAAAAAAAAAAAB", "1/3"},
    {'/', "4001:A000000000000000", "4000:C000000000000000", "3FFF:D555555555555555", "5/3"},
    {'/', "3FFF:8000000000000000", "3FFF:FFFFFFFFFFFFFFFF", "3FFE:8000000000000001", "1 / (2 - 2^-63) = (1 + 2^-64 + ...) / 2"},
    {'/', "3FFF:8000000000000000", "0000:0000000000000000", "7FFF:8000000000000000", "1/0 is infinity"},
    {'/', "BFFF:8000000000000000", "0000:0000000000000000", "FFFF:8000000000000000", "-1/0"},
    {'/', "0000:0000000000000000", "0000:0000000000000000", "FFFF:C000000000000000", "0/0 is the indefinite NaN"},
    {'-', "7FFF:8000000000000000", "7FFF:8000000000000000", "FFFF:C000000000000000", "infinity - infinity"},
    {'*', "0000:0000000000000000", "FFFF:8000000000000000", "FFFF:C000000000000000", "0 * infinity"},
    {'/', "3FFF:8000000000000000", "7FFF:8000000000000000", "0000:0000000000000000", "1/infinity"},
    {'+', "8000:0000000000000000", "8000:0000000000000000", "8000:0000000000000000", "-0 + -0 = -0"},
    {'+', "3FFF:8000000000000000", "BFFF:8000000000000000", "0000:0000000000000000", "x + -x = +0"},
    {'-', "8000:0000000000000000", "0000:0000000000000000", "8000:0000000000000000", "-0 - 0 = -0"},
    {'*', "BFFF:8000000000000000", "0000:0000000000000000", "8000:0000000000000000", "-1 * 0 = -0"},
    {'+', "0000:8000000000000000", "0000:0000000000000000", "0001:8000000000000000", "a pseudo-denormal is read as exponent 1"},
    {'+', "3FFF:4000000000000000", "3FFF:8000000000000000", "FFFF:C000000000000000", "an unnormal is refused"},
    {'+', "7FFF:C000000000000123", "3FFF:8000000000000000", "7FFF:C000000000000123", "a quiet NaN passes through"},
    {'*', "3FFF:8000000000000000", "FFFF:8000000000000123", "FFFF:C000000000000123", "a signalling NaN becomes quiet"},
};

// The bits field serves both narrow formats. For a float the pattern sits in the low 32 bits and
// the upper half is zero, so it compares directly with a uint32_t.
struct narrowing_case {
    const char* value;
    uint64_t bits;
    const char* what;
};

// A double keeps 53 of the 64 mantissa bits, so eleven are dropped and 0x400 is exactly half of
// the last kept place, 0x800. Thus ...0400 falls to the even neighbour below, ...0C00 is an odd
// kept bit plus a half and goes up to 2, and ...0401 is past the tie. For denormal results more
// bits are dropped: 3BCC is 1075 below 3FFF, half the smallest double.
const narrowing_case TO_DOUBLE[] = {
    {"3FFF:8000000000000400", 0x3FF0000000000000, "1 + 2^-53 ties to even"},
    {"3FFF:8000000000000C00", 0x3FF0000000000002, "1 + 3*2^-53 ties up to even"},
    {"3FFF:8000000000000401", 0x3FF0000000000001, "just over halfway"},
    {"3FFF:FFFFFFFFFFFFFC00", 0x4000000000000000, "the rounding carries into the exponent"},
    {"43FE:FFFFFFFFFFFFFBFF", 0x7FEFFFFFFFFFFFFF, "just under the overflow threshold"},
    {"43FE:FFFFFFFFFFFFFC00", 0x7FF0000000000000, "the largest double and a half ulp overflow"},
    {"3BCC:8000000000000000", 0x0000000000000000, "2^-1075 ties to zero"},
    {"3BCC:8000000000000001", 0x0000000000000001, "just over it rounds to the smallest denormal"},
    {"3BCD:C000000000000000", 0x0000000000000002, "1.5 * 2^-1074 ties to even"},
    {"3C00:FFFFFFFFFFFFF800", 0x0010000000000000, "the largest denormal and a half rounds to the smallest normal"},
    {"3C00:FFFFFFFFFFFFF000", 0x000FFFFFFFFFFFFF, "the largest denormal"},
    {"BFFB:CCCCCCCCCCCCCCCD", 0xBFB999999999999A, "-0.1"},
    {"8000:0000000000000000", 0x8000000000000000, "-0"},
    {"0000:0000000000000001", 0x0000000000000000, "an 80-bit denormal is zero"},
    {"FFFF:8000000000000000", 0xFFF0000000000000, "-infinity"},
    {"7FFF:C000000000000000", 0x7FF8000000000000, "a quiet NaN"},
    {"7FFF:8000000000000001", 0x7FF8000000000000, "a signalling NaN becomes quiet"},
    {"3FFF:4000000000000000", 0xFFF8000000000000, "an unnormal gives the indefinite NaN"},
};

// A float keeps 24 bits and drops 40, which puts the halfway point at 0x8000000000. The third row
// catches a conversion that goes through double: that first step would lose the lone low bit,
// leave an exact tie, and give 0x3F800000 instead of 0x3F800001.
const narrowing_case TO_FLOAT[] = {
    {"3FFF:8000008000000000", 0x3F800000, "1 + 2^-24 ties to even"},
    {"3FFF:8000018000000000", 0x3F800002, "1 + 3*2^-24 ties up to even"},
    {"3FFF:8000008000000001", 0x3F800001, "a low bit decides (no rounding through double)"},
    {"407E:FFFFFF7FFFFFFFFF", 0x7F7FFFFF, "just under the overflow threshold"},
    {"407E:FFFFFF8000000000", 0x7F800000, "the largest float and a half ulp overflow"},
    {"3F69:8000000000000000", 0x00000000, "2^-150 ties to zero"},
    {"3F6A:C000000000000000", 0x00000002, "1.5 * 2^-149 ties to even"},
    {"3F80:FFFFFF0000000000", 0x00800000, "the largest denormal and a half rounds to the smallest normal"},
    {"C002:B333333333333333", 0xC1333333, "-11.2"},
};

// The image is compared as text with what show returns, without going through parse, so it must be
// written in upper case with all its leading zeros.
struct decimal_case {
    const char* text;
    const char* image;
    const char* what;
};

// From 2^64 on, neighbouring values are 2 apart. So 2^64 + 1 is a tie and goes down to the even
// mantissa, 2^64 + 3 is a tie between ...01 and ...02 and goes up, and 2^64 + 1 with a nonzero
// digit 34 places after the point must go up as well. A reader that drops distant digits instead
// of remembering that one was nonzero fails these rows.
const decimal_case DECIMAL[] = {
    {"1.0000000000000000000542101086242752217003726400434970855712890625", "3FFF:8000000000000000",
     "exactly halfway above 1: ties to even"},
    {"1.00000000000000000005421010862427522170037264004349708557128906250000001", "3FFF:8000000000000001",
     "a hair above halfway (quadruple precision holds only the halfway point)"},
    {"1.0000000000000000001626303258728256651011179201304912567138671875", "3FFF:8000000000000002",
     "exactly halfway above an odd mantissa"},
    {"1.0000000000000000001626303258728256651011179201304912567138671874999999", "3FFF:8000000000000001",
     "a hair below halfway above an odd mantissa"},
    {"0.1", "3FFB:CCCCCCCCCCCCCCCD", "0.1"},
    {"-2.5", "C000:A000000000000000", "exact"},
    {"18446744073709551615", "403E:FFFFFFFFFFFFFFFF", "2^64 - 1 fits"},
    {"18446744073709551617", "403F:8000000000000000", "2^64 + 1 ties to even"},
    {"18446744073709551619", "403F:8000000000000002", "2^64 + 3 ties up to even"},
    {"18446744073709551617.0000000000000000000000000000000001", "403F:8000000000000001",
     "a hair above 2^64 + 1"},
    {"1E400", "452F:DA763FC8CB9FF9E6", "1E400"},
    {"-2.5E-4000", "8C18:C34CD067E3060730", "-2.5E-4000"},
    {"1.18973149535723176502E4932", "7FFE:FFFFFFFFFFFFFFFF", "the largest value"},
    {"1.18973149535723176509E4932", "7FFF:8000000000000000", "above the largest and a half ulp: infinity"},
    {"3.64519953188247460253E-4951", "0000:0000000000000001", "the smallest denormal"},
    {"1.8225997659412373012E-4951", "0000:0000000000000000", "just under half the smallest denormal"},
    {"1.8225997659412373013E-4951", "0000:0000000000000001", "just over half the smallest denormal"},
    {"3.36210314311209350626E-4932", "0001:8000000000000000", "the smallest normal"},
    {"-1E-5000", "8000:0000000000000000", "too small: -0"},
    {"1E100000000000000000000", "7FFF:8000000000000000", "a huge exponent"},
    {"0.0000000000000000000000000000000000000000000000000000001E-100000000000000000000", "0000:0000000000000000",
     "a huge negative exponent"},
    {"123456789012345678901234567890", "405F:C77487FB61B9F077", "more digits than 64 bits hold"},
    {"000000000000000000000000012.50000000000000000000000000", "4002:C800000000000000", "zeros on both sides"},
    {"-0", "8000:0000000000000000", "-0"},
    {"-0.000E5", "8000:0000000000000000", "-0 with a point and an exponent"},
    {"1E", "3FFF:8000000000000000", "an exponent letter without digits is not read"},
    {"1E-", "3FFF:8000000000000000", "nor one with only a sign"},
    {"5.", "4001:A000000000000000", "a trailing point"},
    {".5e1", "4001:A000000000000000", "no integer digits"},
    {"-", "0000:0000000000000000", "no digits at all: +0"},
    {".", "0000:0000000000000000", "a point alone"},
    {"", "0000:0000000000000000", "nothing"},
    {"2.5x7", "4000:A000000000000000", "reading stops at the first stranger"},
};

// Equality of bits, not of values: a NaN matches its own image and -0 does not match +0. Only the
// random sweeps call it, and they are compiled out where the processor lacks the format, hence
// maybe_unused.
[[maybe_unused]] bool same(x87_extended a, x87_extended b)
{
    return a.mantissa == b.mantissa && a.sign_exponent == b.sign_exponent;
}

// The processor is held to the same table. A row that fails for the software type alone points at
// that type; one that fails for both puts the expected image in doubt.
TEST(Extended, ArithmeticRoundsOnceLikeTheX87)
{
    for (const auto& c : ARITHMETIC) {
        // The expected result is parsed and shown again, so its spelling in the table, such as the
        // case of the digits, does not matter.
        const x87_extended a = parse(c.a), b = parse(c.b), expected = parse(c.result);
        EXPECT_EQ(show(apply(c.op, a, b)), show(expected)) << c.a << ' ' << c.op << ' ' << c.b << ": " << c.what;
#if PROCESSOR_HAS_X87
        EXPECT_EQ(show(from_processor(apply(c.op, processor(a), processor(b)))), show(expected)) << "the processor: " << c.what;
#endif
    }
}

// Each value is narrowed straight from 80 bits to its target, so that only one rounding takes
// place.
TEST(Extended, NarrowingRoundsOnceToDoubleAndFloat)
{
    for (const auto& c : TO_DOUBLE) {
        const x87_extended v = parse(c.value);
        // Bits are compared because == on doubles would accept +0 for -0 and could never match the
        // NaN rows.
        EXPECT_EQ(bits_as<uint64_t>(static_cast<double>(v)), c.bits) << c.value << ": " << c.what;
#if PROCESSOR_HAS_X87
        EXPECT_EQ(bits_as<uint64_t>(static_cast<double>(processor(v))), c.bits) << "the processor: " << c.what;
#endif
    }
    for (const auto& c : TO_FLOAT) {
        const x87_extended v = parse(c.value);
        EXPECT_EQ(bits_as<uint32_t>(static_cast<float>(v)), c.bits) << c.value << ": " << c.what;
#if PROCESSOR_HAS_X87
        EXPECT_EQ(bits_as<uint32_t>(static_cast<float>(processor(v))), c.bits) << "the processor: " << c.what;
#endif
    }
}

// Every double, float and 64-bit integer fits the wider format, so these conversions have nothing
// to round. What can go wrong is the placing of the bits: signs, denormals, NaN payloads and the
// largest magnitudes.
TEST(Extended, WideningIsExact)
{
    // The 53 bits of the double nearest 0.1 move to the top with eleven zeros below them. The
    // image therefore ends in D000, while 0.1 read from text, as in DECIMAL, ends in CCCD.
    EXPECT_EQ(show(x87_extended(0.1)), "3FFB:CCCCCCCCCCCCD000");
    EXPECT_EQ(show(x87_extended(-0.0)), "8000:0000000000000000");
    // The smallest double denormal, 2^-1074, is a normal number here: the single bit has to be
    // shifted up to the integer bit and the exponent lowered to match, 3FFF - 1074 = 3BCD. The
    // float below does the same with 2^-149.
    EXPECT_EQ(show(x87_extended(bits_as<double>(uint64_t{1}))), "3BCD:8000000000000000");
    EXPECT_EQ(show(x87_extended(bits_as<float>(uint32_t{1}))), "3F6A:8000000000000000");
    // The payload bit moves up by the same eleven places, from 1 to 0x800, and the quiet bit is
    // set on the way.
    EXPECT_EQ(show(x87_extended(bits_as<double>(uint64_t{0x7FF0000000000001}))), "7FFF:C000000000000800");
    EXPECT_EQ(show(x87_extended(3.4028234663852886e38f)), "407E:FFFFFF0000000000");
    EXPECT_EQ(show(x87_extended(~0ull)), "403E:FFFFFFFFFFFFFFFF");
    // The magnitude 2^63 does not fit a long long, so a conversion that simply negates its
    // argument overflows here.
    EXPECT_EQ(show(x87_extended(static_cast<long long>(INT64_MIN))), "C03E:8000000000000000");
    EXPECT_EQ(show(x87_extended(-7)), "C001:E000000000000000");
    EXPECT_EQ(show(x87_extended(0)), "0000:0000000000000000");
}

// Covers pairs whose order cannot be had by comparing images as integers: negatives, the two
// zeros, two encodings of one value, and operands that have no order at all.
TEST(Extended, ComparesAsTheProcessorDoes)
{
    const x87_extended one = parse("3FFF:8000000000000000"), next = parse("3FFF:8000000000000001");
    const x87_extended zero = parse("0000:0000000000000000"), minus_zero = parse("8000:0000000000000000");
    const x87_extended nan = parse("7FFF:C000000000000000"), unnormal = parse("3FFF:4000000000000000");
    const x87_extended tiny = parse("0000:0000000000000001"), pseudo = parse("0000:8000000000000000");
    EXPECT_TRUE(one < next);
    // Among negatives the larger mantissa is the smaller value.
    EXPECT_TRUE(-next < -one);
    EXPECT_TRUE(zero == minus_zero);
    EXPECT_TRUE(minus_zero < tiny);
    EXPECT_TRUE(-tiny < minus_zero);
    // Exponent fields 0 and 1 stand for the same power of two, so with the integer bit set these
    // two different images are one value.
    EXPECT_TRUE(pseudo == parse("0001:8000000000000000"));
    EXPECT_TRUE(parse("FFFF:8000000000000000") < -one);
    EXPECT_TRUE(parse("7FFF:8000000000000000") > parse("7FFE:FFFFFFFFFFFFFFFF"));
    // An unnormal, with its integer bit clear under a nonzero exponent, behaves as a NaN
    // throughout: x87_compare answers 2 for unordered, even against itself, and of the operators
    // only != holds.
    for (x87_extended odd : {nan, unnormal}) {
        EXPECT_EQ(x87_compare(odd, odd), 2);
        EXPECT_FALSE(odd == odd);
        EXPECT_TRUE(odd != one);
        EXPECT_FALSE(odd < one || odd > one || odd <= one || odd >= one);
        EXPECT_TRUE(x87_isnan(odd));
    }
    EXPECT_TRUE(x87_isinf(parse("FFFF:8000000000000000")));
    EXPECT_FALSE(x87_isinf(parse("7FFE:FFFFFFFFFFFFFFFF")));
    // Negation flips the sign bit and nothing else, even on a NaN.
    EXPECT_EQ(show(-nan), "FFFF:C000000000000000");
}

// The mantissa comes first, lowest byte leading, followed by the two bytes of sign and exponent,
// so BFFF ends the image as FF BF. The 01 at one end and C0 at the other of the mantissa show up a
// reversed order.
TEST(Extended, ImageIsTenLittleEndianBytes)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    x87_image(parse("BFFF:C000000000000001"), image);
    const uint8_t expected[EXTENDED_IMAGE_SIZE] = {0x01, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF};
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
    EXPECT_EQ(show(x87_from_image(expected)), "BFFF:C000000000000001");
    // The target's own `extended` must give the same layout, whichever type it is.
    extended_image(extended(-1.5), image);
    const uint8_t minus_one_and_a_half[EXTENDED_IMAGE_SIZE] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF};
    EXPECT_EQ(std::memcmp(image, minus_one_and_a_half, sizeof image), 0);
}

// Each text is read up to three ways: into the software type, into whatever `extended` is on this
// target, and by the C library where its long double has the format.
TEST(Extended, DecimalTextRoundsOnceTo64Bits)
{
    for (const auto& c : DECIMAL) {
        EXPECT_EQ(show(x87_from_decimal(c.text)), c.image) << '"' << c.text << "\": " << c.what;
        EXPECT_EQ(show(as_software(extended_from_decimal(c.text))), c.image) << c.text;
#if PROCESSOR_HAS_X87
        // strtold also stops at the first character it cannot use and returns +0 when there are no
        // digits, so the malformed rows hold for it as well.
        EXPECT_EQ(show(from_processor(std::strtold(c.text, nullptr))), c.image) << "the C library: " << c.text;
#endif
    }
}

// Random operands from every region: near 1, denormals, near overflow, and
// pairs whose exponents are close so that their bits meet.
[[maybe_unused]] x87_extended random_operand(std::mt19937_64& random)
{
    // All 64 bits start random; the integer bit is put right further down, once the exponent is
    // known.
    uint64_t mantissa = random();
    int exponent;
    // Cases 4 and 5 share the default, so about a third of the operands lie within a few powers of
    // two of 1. No branch yields exponent 7FFF, so no operand is an infinity or a NaN; those are
    // left to the tables.
    switch (random() % 6) {
    case 0: exponent = static_cast<int>(random() % 4); break;                       // denormals and the smallest normals
    case 1: exponent = 0x7FFE - static_cast<int>(random() % 3); break;              // near overflow
    case 2: exponent = static_cast<int>(random() % 0x7FFF); break;                  // anywhere
    case 3: exponent = 0x3FFF + static_cast<int>(random() % 140) - 70; break;       // near 1
    default: exponent = 0x3FFF + static_cast<int>(random() % 8) - 4; break;
    }
    // The integer bit must agree with the exponent: clear for exponent 0, set otherwise. Without
    // this half the operands would be pseudo-denormals or unnormals.
    if (exponent == 0)
        mantissa &= ~(uint64_t{1} << 63);
    else
        mantissa |= uint64_t{1} << 63;
    // Clears between 0 and 63 low bits. At 63 only the integer bit survives, which gives a power
    // of two, or a zero when the exponent is 0.
    if (random() % 4 == 0)  // short mantissas make exact ties likely
        mantissa &= ~((uint64_t{1} << (random() % 64)) - 1);
    return x87_make(mantissa, static_cast<uint16_t>(exponent | (random() % 2 ? 0x8000 : 0)));
}

TEST(Extended, RandomSweepMatchesTheProcessor)
{
#if !PROCESSOR_HAS_X87
    GTEST_SKIP() << "no 80-bit processor type here to compare with; the tables above stand for it";
#else
    // The seed is fixed and the generator's sequence is set by the standard, so a failing pair
    // turns up again on the next run.
    std::mt19937_64 random(20);
    int failures = 0;
    // Only arithmetic mismatches count towards the limit of ten; the EXPECT checks further down
    // report without adding to it.
    for (int i = 0; i < 100000 && failures < 10; ++i) {
        const x87_extended a = random_operand(random);
        x87_extended b = random_operand(random);
        // Two independent exponents are mostly too far apart for a sum to be more than the larger
        // operand. A distance of up to 70 spans the 64-bit mantissa and a little beyond, so it
        // takes in cancellation, partial overlap and terms that count only for rounding. With a at
        // 3FFF, b lands between 3FB9 and 4045.
        if (i % 3 == 0) {  // exponents within 70 of a's
            const int exponent = (a.sign_exponent & 0x7FFF) + static_cast<int>(random() % 141) - 70;
            // Where the new exponent would leave the normal range, b stays as it was drawn. The
            // integer bit is set because b may have been a denormal, and its old mantissa would
            // make an unnormal under a nonzero exponent.
            if (exponent > 0 && exponent < 0x7FFF)
                b = x87_make(b.mantissa | uint64_t{1} << 63, static_cast<uint16_t>(exponent | (b.sign_exponent & 0x8000)));
        }
        for (char op : {'+', '-', '*', '/'}) {
            const x87_extended mine = apply(op, a, b), theirs = from_processor(apply(op, processor(a), processor(b)));
            if (!same(mine, theirs)) {
                ADD_FAILURE() << show(a) << ' ' << op << ' ' << show(b) << ": " << show(mine) << " instead of " << show(theirs);
                ++failures;
            }
        }
        // Narrowing is checked on a alone; most exponents drawn from the whole range overflow or
        // vanish, and the operands near 1 do the real rounding.
        const double d = static_cast<double>(a), hd = static_cast<double>(processor(a));
        const float f = static_cast<float>(a), hf = static_cast<float>(processor(a));
        EXPECT_EQ(bits_as<uint64_t>(d), bits_as<uint64_t>(hd)) << show(a);
        EXPECT_EQ(bits_as<uint32_t>(f), bits_as<uint32_t>(hf)) << show(a);
        const int order = x87_compare(a, b);
        const long double na = processor(a), nb = processor(b);
        // Turns the processor's answers into x87_compare's codes: -1 less, 1 greater, 0 equal, 2
        // unordered.
        EXPECT_EQ(order, na < nb ? -1 : na > nb ? 1 : na == nb ? 0 : 2) << show(a) << " <> " << show(b);
        // Random bits, not a random value, so that every exponent of a double is as likely as
        // another. NaN patterns are skipped here; WideningIsExact has a fixed case. The float
        // takes the low half of the same bits.
        const uint64_t bits = random();
        const double any_double = bits_as<double>(bits);
        if (!std::isnan(any_double)) {
            EXPECT_EQ(show(x87_extended(any_double)), show(from_processor(any_double)));
        }
        const float any_float = bits_as<float>(static_cast<uint32_t>(bits));
        if (!std::isnan(any_float)) {
            EXPECT_EQ(show(x87_extended(any_float)), show(from_processor(any_float)));
        }
        // The random shift gives integers of every length from 64 bits down, where unshifted ones
        // would nearly all be close to the maximum.
        const uint64_t integer = bits >> (random() % 64);
        EXPECT_EQ(show(x87_extended(static_cast<unsigned long long>(integer))), show(from_processor(static_cast<long double>(integer))));
        // Halving first keeps the value at or below 2^63 - 1, so the cast and the negation cannot
        // overflow.
        EXPECT_EQ(show(x87_extended(-static_cast<long long>(integer >> 1))),
                  show(from_processor(static_cast<long double>(-static_cast<long long>(integer >> 1)))));
    }
#endif
}

#if defined(__SIZEOF_INT128__)
// std::to_string has no overload for 128-bit integers. Remainders come lowest digit first, so each
// goes in at the front, and the loop tests at its end so that 0 gives "0" and not an empty text.
[[maybe_unused]] std::string decimal_of(unsigned __int128 n)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n);
    return digits;
}
#endif

TEST(Extended, RandomDecimalsMatchTheCLibrary)
{
#if !PROCESSOR_HAS_X87
    GTEST_SKIP() << "no 80-bit C library reading here to compare with; the table above stands for it";
#else
    std::mt19937_64 random(4932);
    int failures = 0;
    // The counter moves only on a mismatch, since && skips it otherwise. After ten reports the
    // rest are silent, but by then the test has already failed.
    auto check = [&](const std::string& text) {
        const x87_extended mine = x87_from_decimal(text), theirs = from_processor(std::strtold(text.c_str(), nullptr));
        if (!same(mine, theirs) && failures++ < 10)
            ADD_FAILURE() << '"' << text << "\": " << show(mine) << " instead of " << show(theirs);
    };
    // Random digits at every scale, the ends of the range included.
    for (int i = 0; i < 5000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int count = static_cast<int>(random() % 40) + 1;
        // A point equal to count is never reached by the loop and gives a number without a point;
        // 0 gives one that begins with it.
        const int point = static_cast<int>(random() % (count + 1));
        for (int k = 0; k < count; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // The whole range, the underflow end, the overflow end, and the neighbourhood of 1. The
        // upper bound is not drawn itself: {-30, 30} gives -30 to 29. The up to 40 digits before
        // the point shift the true magnitude further.
        const int64_t ranges[][2] = {{-4990, 4950}, {-4990, -4930}, {4900, 4960}, {-30, 30}};
        const auto& range = ranges[random() % 4];
        text += "E" + std::to_string(range[0] + static_cast<int64_t>(random() % (range[1] - range[0])));
        check(text);
    }
#if defined(__SIZEOF_INT128__)
    // Points halfway between two neighbours, exactly and a hair to either
    // side: (2m + 1) * 2^-(j + 1) written out in full, 64-bit m.
    for (int i = 0; i < 5000; ++i) {
        // With its top bit set m fills a whole mantissa, so 2m + 1 needs 65 bits and lies exactly
        // between two representable neighbours.
        const uint64_t m = random() | uint64_t{1} << 63;
        // The limit keeps n within 128 bits: at j = 23 the factor 5^24 takes 56 bits on top of the
        // 65 of 2m + 1.
        const int j = static_cast<int>(random() % 24);
        unsigned __int128 n = (static_cast<unsigned __int128>(m) << 1) | 1;
        // Multiplying by 5 and dividing by 10 halves, and the division is left to the decimal
        // exponent. With j = 0 the text is (2m + 1) * 5 followed by E-1, which is m + 1/2.
        for (int k = 0; k <= j; ++k)
            n *= 5;  // (2m + 1) * 5^(j+1) / 10^(j+1)
        std::string digits = decimal_of(n);
        const std::string exponent = "E-" + std::to_string(j + 1);
        check(digits + exponent);
        check(digits + ".000000000000000000000000000000000000001" + exponent);
        // n - 1 followed by a row of nines is just short of n, so it must round down where the
        // text above it rounds up.
        std::string below = decimal_of(n - 1);
        check(below + ".999999999999999999999999999999999999999" + exponent);
    }
#endif
#endif
}

}  // namespace
