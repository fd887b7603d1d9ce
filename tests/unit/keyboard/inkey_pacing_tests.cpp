// How long INKEY$ waits for a key, on a made-up clock.
#include <gtest/gtest.h>

#include "runtime/keyboard/inkey_pacing.h"

namespace {

// A program's poll loop: empty polls, and its activity between them.
struct poll_loop {
    inkey_pacing pacing;
    uint32_t activity = 0;

    int64_t poll(int64_t now)
    {
        return inkey_pacing_bound(pacing, now, activity);
    }
    // Polls every `gap` ms over [start, end]; the last bound.
    int64_t polls(int64_t start, int64_t end, int64_t gap)
    {
        int64_t bound = 0;
        for (int64_t now = start; now <= end; now += gap)
            bound = poll(now);
        return bound;
    }
};

}  // namespace

TEST(InkeyPacing, AQuietLoopWaitsLongerAfterASecondAndActivityOrAKeyShortensItAgain)
{
    poll_loop loop;
    // Sixty polls a second: short bounds until a second has passed.
    EXPECT_EQ(loop.poll(5000), INKEY_ACTIVE_BOUND_MS);
    EXPECT_EQ(loop.polls(5016, 5000 + INKEY_QUIET_AFTER_MS - 1, 16), INKEY_ACTIVE_BOUND_MS);
    EXPECT_EQ(loop.poll(5000 + INKEY_QUIET_AFTER_MS), INKEY_QUIET_BOUND_MS);
    EXPECT_EQ(loop.polls(6100, 6900, 100), INKEY_QUIET_BOUND_MS);

    // A page change or a clock read between two polls starts the second over.
    ++loop.activity;
    EXPECT_EQ(loop.poll(7000), INKEY_ACTIVE_BOUND_MS);
    EXPECT_EQ(loop.polls(7016, 7000 + INKEY_QUIET_AFTER_MS - 1, 16), INKEY_ACTIVE_BOUND_MS);
    EXPECT_EQ(loop.poll(7000 + INKEY_QUIET_AFTER_MS), INKEY_QUIET_BOUND_MS);

    // So does a key.
    inkey_pacing_key(loop.pacing);
    EXPECT_EQ(loop.poll(9000), INKEY_ACTIVE_BOUND_MS);
    EXPECT_EQ(loop.poll(9000 + INKEY_QUIET_AFTER_MS), INKEY_QUIET_BOUND_MS);
}
