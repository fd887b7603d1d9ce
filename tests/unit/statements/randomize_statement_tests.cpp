// RANDOMIZE with a value: RND's state reseeded.
#include <gtest/gtest.h>

#include "runtime/numbers/rnd.h"
#include "runtime/statements/randomize_statement.h"
#include "tests/unit/strings/string_fixture.h"

using RandomizeStatement = StringRuntime;

TEST_F(RandomizeStatement, SeedsFromAValue)
{
    randomize(43200, RANDOMIZE_USING);
    // 5825792 is 22757 * 256, so the low byte is zero here, whereas the plain form below keeps the
    // 0x56 it finds. The draw that follows moves the state on before the reseeding.
    EXPECT_EQ(rnd_state, 5825792u);
    const float first = rnd_next(0, false);
    randomize(43200, RANDOMIZE_USING);
    EXPECT_EQ(rnd_next(0, false), first) << "USING restarts the same sequence";

    rnd_state = 0x123456;
    randomize(43200, RANDOMIZE_VALUE);
    EXPECT_EQ(rnd_state, (22757u << 8) | 0x56) << "the low byte survives";
}
