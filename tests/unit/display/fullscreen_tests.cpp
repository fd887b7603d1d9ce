/*
 * Presses the full-screen key six times and checks the request, the smoothing and the redraw after
 * each, settling the state before the next press.
 */
#include <gtest/gtest.h>

#include "runtime/core/display_flags.h"
#include "runtime/display/fullscreen_cycle.h"

TEST(FullScreenKey, CyclesThroughTheFourFullScreenVariantsAndBack)
{
    fullscreen_cycle_reset();
    struct step {
        int32_t request;
        bool smooth;
    };
    // What each press leaves, with a drawing applying every request.
    const step steps[] = {{1, false}, {-1, true}, {2, false}, {-1, true}, {0, true}, {1, false}};
    for (const auto& s : steps) {
        // Cleared before each press, so that the 1 expected below cannot be left over from the
        // press before.
        force_redraw.store(0);
        presentation_fullscreen_key();
        const fullscreen_state state = presentation_fullscreen();
        EXPECT_EQ(state.request, s.request);
        EXPECT_EQ(state.smooth, s.smooth);
        EXPECT_EQ(force_redraw.load(), 1) << "every press asks for a redraw";
        presentation_fullscreen_settle();
    }
    fullscreen_cycle_reset();
    EXPECT_EQ(presentation_fullscreen().mode, 0);
}
