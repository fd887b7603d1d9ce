// RND from its initial state.
#include <gtest/gtest.h>

#include "runtime/numbers/rnd.h"
#include "tests/unit/strings/string_fixture.h"

using Rnd = StringRuntime;

TEST_F(Rnd, FirstValuesFromTheInitialState)
{
    rnd_state = RND_INITIAL_STATE;
    const float values[] = {0.7055475f, 0.533424f, 0.5795186f};
    // Each value is its state divided by 2^24: 11837123 / 16777216 = 0.7055475.
    const uint32_t states[] = {11837123, 8949370, 9722709};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rnd_next(0, false), values[i]) << i;
        EXPECT_EQ(rnd_state, states[i]) << i;
    }
    EXPECT_FLOAT_EQ(rnd_next(0, true), values[2]) << "RND(0) repeats";
    EXPECT_EQ(rnd_state, states[2]);
    // A negative argument sets the state by itself: the second call starts from another state than
    // the first, yet gives the same value.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(rnd_next(-1, true), 0.224007f);
        EXPECT_EQ(rnd_state, 3758214u);
    }
}
