// When the display loop builds a frame: as soon as the program has finished
// a change of the shown page, and when the blink phase turns, the one change
// that time itself makes to the picture; but frames made from a program's
// changes at most one per display refresh, so that a program printing
// without pause does not build faster than the window can show. Times are milliseconds
// of one steady clock. Display loop thread only.
#pragma once

#include <cstdint>

// The frame step: the blink clock counts these.
constexpr int64_t FRAME_STEP_MS = 32;
// Steps per blink phase: blinking cells and the cursor turn every eight.
constexpr uint32_t STEPS_PER_BLINK_PHASE = 8;
// The least time between two frames made from a program's changes.
constexpr int64_t MIN_BUILD_GAP_MS = 16;
// The longest a change waits for the rest of its burst. A program answers a
// key with several changes in a row (CLS, a prompt, INPUT's cursor), and its
// answer is complete when it waits again; a frame built at the first change
// would show a half-made screen and hold the rest back for the whole gap. A
// program that does not wait still gets its frame this soon.
constexpr int64_t BURST_WAIT_MS = 2;

struct frame_pacing {
    int64_t start = 0;              // when step 0 began
    uint32_t step = 0;              // the step the loop last looked in
    int64_t last_change_frame = 0;  // when a program's change last made a frame
    int64_t change_since = -1;      // when the change waiting for a pass was first seen; -1 none
};

frame_pacing pacing_start(int64_t now);
// True when `now` lies in a later step than the last look; the step count
// then moves on to it, however many steps the loop slept through.
bool pacing_step_take(frame_pacing& p, int64_t now);
// Notes when a waiting change was first seen.
void pacing_change_note(frame_pacing& p, int64_t now, bool changed);
// Whether a pass may build now, for a step and/or a page change; a change
// alone is built once the program waits again or its burst wait is over.
bool pacing_may_build(const frame_pacing& p, int64_t now, bool step, bool changed, bool program_waiting);
// After a pass: only a frame that a change made counts against the gap. A
// step that found nothing new, or only a blink, must not hold back the echo
// of a key that arrives just after it.
void pacing_built(frame_pacing& p, int64_t now, bool changed, bool made_frame);
// Until when the loop may block: the next turn of the blink phase, or, when
// a change is waiting, the end of the gap or of its burst wait, whichever is
// later. Everything else that the loop acts on wakes it, the program's
// wait included.
int64_t pacing_wait_until(const frame_pacing& p, bool change_waiting);
