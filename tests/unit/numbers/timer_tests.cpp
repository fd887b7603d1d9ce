// TIMER's steps, the day's edges and the accuracy argument.
#include <gtest/gtest.h>

#include "runtime/numbers/timer.h"
#include "tests/unit/strings/string_fixture.h"

using Timer = StringRuntime;

TEST_F(Timer, StepsAndMidnight)
{
    timer_base_ms = 0;
    timer_day_offset_ms = 0;
    struct timer_case {
        int64_t ms;
        double seconds;
    };
    const timer_case cases[] = {
        {0, 0.0},
        {27, 0.0},
        {28, static_cast<float>(1 / 18.2)},
        {86399973, 86400.0},
        {86399999, 86400.0},
        {86400000, 0.0},
        {86400000 + 28, static_cast<float>(1 / 18.2)},
        {43200000, 43200.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(timer_seconds_at(c.ms, 0, false), c.seconds) << c.ms;
    EXPECT_DOUBLE_EQ(timer_seconds_at(86399972, 0, false), static_cast<float>(1572479 / 18.2));
    EXPECT_DOUBLE_EQ(timer_seconds_at(1234, 0.001, true), 1.234);

    // Past 2^32 ms (49.7 days of running) the day goes on from where it was.
    const int64_t wrap = int64_t{1} << 32;
    EXPECT_DOUBLE_EQ(timer_seconds_at(wrap - 1, 0.001, true), 61367.295);
    EXPECT_DOUBLE_EQ(timer_seconds_at(wrap, 0.001, true), 61367.296);
    EXPECT_DOUBLE_EQ(timer_seconds_at(wrap + 86400000, 0.001, true), 61367.296);

    // Steps finer than a 64-bit count of them can hold, or than a double
    // can tell apart: the time is already a whole number of them.
    for (double fine : {1e-300, 5e-324})
        EXPECT_NEAR(timer_seconds_at(1234, fine, true), 1.234, 1e-12) << fine;

    for (double bad : {0.0, -1.0}) {
        new_error = 0;
        EXPECT_EQ(timer_seconds_at(1000, bad, true), 0.0);
        EXPECT_EQ(new_error, 5u);
    }
}
