// VAL: the number at the start of a string, read forgivingly.
#include "runtime/core/extended.h"
#include "runtime/numbers/val.h"
#include "tests/unit/strings/string_fixture.h"

using Val = StringRuntime;

TEST_F(Val, TheNumberAtTheStartOfTheString)
{
    struct val_case {
        const char* text;
        double value;
    };
    // Blanks are skipped even between digits, so "  12 34" is 1234 and "&HFF  FF" is &HFFFF.
    // Reading stops at the first character that doesn't fit, and a string with no number gives 0
    // without an error.
    const val_case cases[] = {
        {"  12 34", 1234}, {"1.5E2xyz", 150}, {"&HFF", 255},   {"abc", 0},     {"-7", -7},
        {"0012", 12},      {".5", 0.5},       {"1D3", 1000},   {"&O17", 15},   {"&H", 0},
        {"&", 0},          {"&X12", 0},       {"+3", 3},       {"1e-2", 0.01},  {"12abc", 12},
        {"-0.25", -0.25},  {"\t9", 9},        {"&HFF  FF", 65535},
    };
    for (const auto& c : cases) {
        new_error = 0;
        const extended got = string_to_number(literal(c.text));
        EXPECT_NEAR(static_cast<double>(got), c.value, 1e-12) << c.text;
        EXPECT_EQ(new_error, 0u) << c.text;
    }
    // The &H and &O values need more than 64 bits and the decimal exponents are past what extended
    // holds; each must give 0 and error 6.
    for (const char* overflow : {"&H1FFFFFFFFFFFFFFFF", "&O2777777777777777777777", "1E5000", "-9.9D99999"}) {
        new_error = 0;
        EXPECT_TRUE(string_to_number(literal(overflow)) == 0) << overflow;
        EXPECT_EQ(new_error, 6u) << overflow;
    }
    new_error = 0;
    EXPECT_TRUE(string_to_number(literal("&H00000000000000000FF")) == 255) << "leading zeros are not significant";
    // This odd number is above 2^53, so passing through a double would round it to
    // 12345678901234568.
    EXPECT_TRUE(string_to_number(literal("12345678901234567")) == extended(12345678901234567ull));
}
