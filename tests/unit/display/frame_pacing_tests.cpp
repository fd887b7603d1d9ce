// The display loop's schedule, on a made-up clock.
#include <gtest/gtest.h>

#include "runtime/display/frame_pacing.h"

namespace {

// One pass of the loop at `now`: takes a due step, builds when allowed and
// reports whether it built; `made_frame` is what the build would say. The
// program waits again by default, so a change is whole when it is seen.
bool pass(frame_pacing& p, int64_t now, bool changed, bool made_frame, bool program_waiting = true)
{
    const bool step = pacing_step_take(p, now);
    pacing_change_note(p, now, changed);
    if (!pacing_may_build(p, now, step, changed, program_waiting))
        return false;
    pacing_built(p, now, changed, made_frame);
    return true;
}

}  // namespace

TEST(FramePacing, OnlyFramesMadeFromChangesHoldBackTheNextChange)
{
    struct case_row {
        const char* what;
        bool first_changed;
        bool first_made_frame;
        bool second_builds_at_once;
    };
    const case_row rows[] = {
        {"a step that found nothing new", false, false, true},
        {"a step that made a blink frame", false, true, true},
        {"a change that drew nothing new", true, false, true},
        {"a change that made a frame", true, true, false},
    };
    for (const case_row& row : rows) {
        frame_pacing p = pacing_start(1000);
        // The first pass runs at the step, so that it builds.
        ASSERT_TRUE(pass(p, 1032, row.first_changed, row.first_made_frame)) << row.what;
        EXPECT_EQ(pass(p, 1037, true, true), row.second_builds_at_once) << "a key's change 5 ms after " << row.what;
    }
}

TEST(FramePacing, AChangeHeldBackIsBuiltWhenTheGapEndsAndPrintingStaysAtOneFramePerGap)
{
    frame_pacing p = pacing_start(1000);
    ASSERT_TRUE(pass(p, 1005, true, true));
    EXPECT_FALSE(pass(p, 1010, true, true));
    EXPECT_EQ(pacing_wait_until(p, true), 1005 + MIN_BUILD_GAP_MS) << "a waiting change ends the wait with the gap";
    EXPECT_EQ(pacing_wait_until(p, false), 1000 + STEPS_PER_BLINK_PHASE * FRAME_STEP_MS)
        << "otherwise the blink's turn does";

    // A program that changes the page every millisecond gets one frame per gap.
    int frames = 0;
    for (int64_t now = 1021; now < 1021 + 10 * MIN_BUILD_GAP_MS; ++now)
        frames += pass(p, now, true, true);
    EXPECT_EQ(frames, 10);
}

// A key's answer is several changes in a row: the frame waits for the
// program to wait again (or for the burst wait), so that it shows the whole
// answer instead of its first change and the rest a gap later.
TEST(FramePacing, AChangeIsBuiltWhenTheProgramWaitsAgainOrItsBurstWaitEnds)
{
    frame_pacing p = pacing_start(1000);
    // All inside the first step, so that no step builds.
    EXPECT_FALSE(pass(p, 1005, true, true, false)) << "the program is still answering";
    EXPECT_EQ(pacing_wait_until(p, true), 1005 + BURST_WAIT_MS);
    EXPECT_TRUE(pass(p, 1006, true, true, true)) << "the program waits: its answer is whole";
    EXPECT_EQ(p.change_since, -1);

    // A program that never waits gets its frame after the burst wait, and
    // then one frame per gap as before.
    EXPECT_FALSE(pass(p, 1006 + MIN_BUILD_GAP_MS, true, true, false)) << "the gap is over, the burst wait not";
    EXPECT_TRUE(pass(p, 1006 + MIN_BUILD_GAP_MS + BURST_WAIT_MS, true, true, false));
    int frames = 0;
    for (int64_t now = 1100; now < 1100 + 10 * MIN_BUILD_GAP_MS; ++now)
        frames += pass(p, now, true, true, false);
    EXPECT_EQ(frames, 10);

    // A blink step does not wait for a burst.
    frame_pacing q = pacing_start(0);
    EXPECT_TRUE(pass(q, FRAME_STEP_MS, true, true, false));
}

TEST(FramePacing, TheLoopSleepsUntilTheBlinkTurnsAndCountsTheStepsItSlept)
{
    frame_pacing p = pacing_start(0);
    const int64_t turn = STEPS_PER_BLINK_PHASE * FRAME_STEP_MS;
    EXPECT_EQ(pacing_wait_until(p, false), turn) << "nothing but the blink needs the loop before then";
    EXPECT_FALSE(pacing_step_take(p, FRAME_STEP_MS - 1));
    EXPECT_TRUE(pacing_step_take(p, FRAME_STEP_MS)) << "woken early by a change, in the next step";
    EXPECT_EQ(p.step, 1u);
    EXPECT_EQ(pacing_wait_until(p, false), turn);
    EXPECT_TRUE(pacing_step_take(p, turn + 5));
    EXPECT_EQ(p.step, STEPS_PER_BLINK_PHASE) << "the steps slept through are counted";
    EXPECT_FALSE(pacing_step_take(p, turn + 6));
    EXPECT_EQ(pacing_wait_until(p, false), 2 * turn);
    // After a stall the count follows the clock.
    EXPECT_TRUE(pacing_step_take(p, 10 * turn + 3));
    EXPECT_EQ(p.step, 10 * STEPS_PER_BLINK_PHASE);
}
