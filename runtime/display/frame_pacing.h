// When the display loop builds a frame: as soon as a statement changes the
// shown page, and when the blink phase turns, the one change that time
// itself makes to the picture; but frames made from a program's changes at
// most one per display refresh, so that a program printing without pause
// does not build faster than the window can show. Times are milliseconds
// of one steady clock. Display loop thread only.
#pragma once

#include <cstdint>

// The frame step: the blink clock counts these.
constexpr int64_t FRAME_STEP_MS = 32;
// Steps per blink phase: blinking cells and the cursor turn every eight.
constexpr uint32_t STEPS_PER_BLINK_PHASE = 8;
// The least time between two frames made from a program's changes.
constexpr int64_t MIN_BUILD_GAP_MS = 16;

struct frame_pacing {
    int64_t start = 0;              // when step 0 began
    uint32_t step = 0;              // the step the loop last looked in
    int64_t last_change_frame = 0;  // when a program's change last made a frame
};

frame_pacing pacing_start(int64_t now);
// True when `now` lies in a later step than the last look; the step count
// then moves on to it, however many steps the loop slept through.
bool pacing_step_take(frame_pacing& p, int64_t now);
// Whether a pass may build now, for a step and/or a page change.
bool pacing_may_build(const frame_pacing& p, int64_t now, bool step, bool changed);
// After a pass: only a frame that a change made counts against the gap. A
// step that found nothing new, or only a blink, must not hold back the echo
// of a key that arrives just after it.
void pacing_built(frame_pacing& p, int64_t now, bool changed, bool made_frame);
// Until when the loop may block: the next turn of the blink phase, or the
// end of the gap when a change is waiting for it. Everything else that the
// loop acts on wakes it.
int64_t pacing_wait_until(const frame_pacing& p, bool change_waiting);
