/*
 * Checks whole-number division with its remainder, and the conversion of a double to a 32-bit
 * argument, mostly from tables of inputs and results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/errors/error_raise.h"
#include "runtime/numbers/integer_argument.h"
#include "runtime/numbers/integer_division.h"

TEST(IntegerDivision, TruncatesTowardZeroAndTheRemainderTakesTheDividendsSign)
{
    struct division_case {
        int64_t dividend, divisor, quotient, remainder;
    };
    const division_case cases[] = {
        {7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {0, 5, 0, 0},
        {INT32_MIN, 1, INT32_MIN, 0}, {INT32_MAX, -1, -INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        const auto a = static_cast<int32_t>(c.dividend), b = static_cast<int32_t>(c.divisor);
        EXPECT_EQ(integer_divide(a, b), c.quotient) << a << " \\ " << b;
        EXPECT_EQ(integer_remainder(a, b), c.remainder) << a << " MOD " << b;
        EXPECT_EQ(integer_divide(c.dividend, c.divisor), c.quotient);
        EXPECT_EQ(integer_remainder(c.dividend, c.divisor), c.remainder);
    }
    EXPECT_EQ(integer_divide(INT64_MIN, int64_t{2}), INT64_MIN / 2);
    EXPECT_EQ(new_error, 0u);
}

TEST(IntegerArgument, RoundsHalvesToEvenAndHoldsEverythingElseToTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct argument_case {
        double value;
        int32_t argument;
    };
    // Halves go to the even neighbour, so 65.5 and 66.5 both give 66. Values out of range stop at
    // the nearest limit, and a NaN of either sign gives INT32_MIN.
    const argument_case cases[] = {
        {65.0, 65}, {65.5, 66}, {66.5, 66}, {-0.5, 0}, {255.49, 255},
        {2147483647.0, INT32_MAX}, {2147483647.4, INT32_MAX}, {-2147483648.0, INT32_MIN},
        {1e10, INT32_MAX}, {-1e10, INT32_MIN}, {inf, INT32_MAX}, {-inf, INT32_MIN},
        {std::nan(""), INT32_MIN}, {-std::nan(""), INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int32_argument(c.value), c.argument) << c.value;
}
