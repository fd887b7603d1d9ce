#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/errors/error_raise.h"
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
