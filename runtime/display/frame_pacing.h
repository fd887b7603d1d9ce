// When the display loop builds a frame: at every frame step, which keeps
// the blink clock, and as soon as a statement changes the shown page; but
// frames made from a program's changes at most one per display refresh, so
// that a program printing without pause does not build faster than the
// window can show. Times are milliseconds of one steady clock. Display loop
// thread only.
#pragma once

#include <cstdint>

// The frame step: the blink clock counts these, and a page that changed
// without a word from its statement is shown within one.
constexpr int64_t FRAME_STEP_MS = 32;
// The least time between two frames made from a program's changes.
constexpr int64_t MIN_BUILD_GAP_MS = 16;

struct frame_pacing {
    int64_t next_step = 0;          // when the next frame step is due
    int64_t last_change_frame = 0;  // when a program's change last made a frame
};

frame_pacing pacing_start(int64_t now);
// True when a frame step is due at `now`; the step is then taken. After a
// stall the steps start again from now rather than running the missed ones
// back to back.
bool pacing_step_take(frame_pacing& p, int64_t now);
// Whether a pass may build now, for a step and/or a page change.
bool pacing_may_build(const frame_pacing& p, int64_t now, bool step, bool changed);
// After a pass: only a frame that a change made counts against the gap. A
// step that found nothing new, or only a blink, must not hold back the echo
// of a key that arrives just after it.
void pacing_built(frame_pacing& p, int64_t now, bool changed, bool made_frame);
// Until when the loop may block: the next step, or the end of the gap when
// a change is waiting for it.
int64_t pacing_wait_until(const frame_pacing& p, bool change_waiting);
