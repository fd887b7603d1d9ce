/*
 * Compares the text made from each number type with what PRINT shows. A number that is not
 * negative starts with a space where the minus sign would be, and no zero stands before the
 * decimal point. Singles show up to seven digits and an E exponent, doubles up to sixteen and a D.
 * The text comes back as a temporary string of the runtime, which is why the tests need its
 * fixture.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include "runtime/numbers/number_to_text.h"
#include "tests/unit/strings/string_fixture.h"

using NumberToText = StringRuntime;

TEST_F(NumberToText, SingleValues)
{
    struct single_case {
        float value;
        const char* text;
    };
    // The exponent form begins where seven digits no longer hold the number: 1234567 is written
    // out, 10000000 is not. Small values follow suit: .00001 needs five places, while .000123456
    // would need nine. Negative zero loses its sign.
    const single_case cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {-1.0f, "-1"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {-2.75f, "-2.75"},
        {0.1f, " .1"},
        {3.14159265f, " 3.141593"},
        {123.456f, " 123.456"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {16777216.0f, " 1.677722E+07"},
        {999999.9375f, " 999999.9"},
        {0.001f, " .001"},
        {0.00001f, " .00001"},
        {0.000123456f, " 1.23456E-04"},
        {0.00000001f, " 1E-08"},
        {0.000000025f, " 2.5E-08"},
        {FLT_MAX, " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        // What the game prints.
        {100.0f, " 100"},
        {50.0f, " 50"},
        {-50.0f, "-50"},
        {52.5f, " 52.5"},
        {10.5f, " 10.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(single_to_text(c.value)), c.text) << c.value;
}

TEST_F(NumberToText, DoubleValues)
{
    struct double_case {
        double value;
        const char* text;
    };
    // As a double, 0.7 + 0.1 falls one step below 0.8 and still prints as .8, just as
    // 9.999999999999999e20 prints as 1D+21.
    const double_case cases[] = {
        {0.1, " .1"},
        {0.7 + 0.1, " .8"},
        {1.0 / 3.0, " .3333333333333333"},
        {123456789012345.0, " 123456789012345"},
        {1234567890123456.0, " 1234567890123456"},
        {12345678901234567.0, " 1.234567890123457D+16"},
        {1e16, " 1D+16"},
        {1e-17, " 1D-17"},
        {1.5e300, " 1.5D+300"},
        {9.999999999999999e20, " 1D+21"},
        {3.141592653589793, " 3.141592653589793"},
        {-0.25, "-.25"},
        {0.0, " 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(double_to_text(c.value)), c.text) << c.value;
    EXPECT_EQ(text_of(extended_to_text(extended_from_decimal("0.1"))), " .1");
    EXPECT_EQ(text_of(extended_to_text(2.5)), " 2.5");
    // Rounded to the nearest double first: 2^-1075 ties to zero, one
    // 80-bit step above it is the smallest double.
    EXPECT_EQ(text_of(extended_to_text(extended_from_decimal("2.4703282292062327208828439643411068618E-324"))), " 0");
    EXPECT_EQ(text_of(extended_to_text(extended_from_decimal("2.4703282292062327211506E-324"))),
              " 4.940656458412465D-324");
}

TEST_F(NumberToText, Integers)
{
    EXPECT_EQ(text_of(int8_to_text(-128)), "-128");
    EXPECT_EQ(text_of(int16_to_text(32767)), " 32767");
    EXPECT_EQ(text_of(int32_to_text(0)), " 0");
    // The smallest value has no positive counterpart in its own type, so its digits cannot come
    // from simply negating it.
    EXPECT_EQ(text_of(int32_to_text(INT32_MIN)), "-2147483648");
    EXPECT_EQ(text_of(int64_to_text(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(text_of(uint8_to_text(255)), " 255");
    EXPECT_EQ(text_of(uint16_to_text(65535)), " 65535");
    EXPECT_EQ(text_of(uint32_to_text(4294967295u)), " 4294967295");
    EXPECT_EQ(text_of(uint64_to_text(UINT64_MAX)), " 18446744073709551615");
}

TEST_F(NumberToText, ResultsAreTemporaries)
{
    uint32_t before = temp_count;
    string_descriptor* text = single_to_text(1.5f);
    EXPECT_TRUE(text->is_temporary);
    // One conversion adds one temporary, so no intermediate string stays counted.
    EXPECT_EQ(temp_count, before + 1);
}
