/*
 * Decides when a pass may build and how long the loop may sleep, from times the caller passes in.
 * A change is noted first, then pacing_may_build is asked, and pacing_built clears the note after
 * the pass.
 */
#include "runtime/display/frame_pacing.h"

#include <algorithm>

frame_pacing pacing_start(int64_t now)
{
    // Backdated by one gap so that the first change need not wait for it.
    return frame_pacing{.start = now, .step = 0, .last_change_frame = now - MIN_BUILD_GAP_MS};
}

bool pacing_step_take(frame_pacing& p, int64_t now)
{
    const auto step = static_cast<uint32_t>((now - p.start) / FRAME_STEP_MS);
    if (step == p.step)
        return false;
    p.step = step;
    return true;
}

void pacing_change_note(frame_pacing& p, int64_t now, bool changed)
{
    // Only the first sighting counts; later changes in a burst must not prolong its wait.
    if (changed && p.change_since < 0)
        p.change_since = now;
}

bool pacing_may_build(const frame_pacing& p, int64_t now, bool step, bool changed, bool program_waiting)
{
    if (!(step || changed) || now - p.last_change_frame < MIN_BUILD_GAP_MS)
        return false;
    return step || program_waiting || p.change_since < 0 || now - p.change_since >= BURST_WAIT_MS;
}

void pacing_built(frame_pacing& p, int64_t now, bool changed, bool made_frame)
{
    // The pass took the change, whatever it drew.
    if (changed)
        p.change_since = -1;
    if (changed && made_frame)
        p.last_change_frame = now;
}

int64_t pacing_wait_until(const frame_pacing& p, bool change_waiting)
{
    // From step 11 the next turn is (11 / 8 + 1) * 8 = 16, 512 ms after start.
    const uint32_t next_turn = (p.step / STEPS_PER_BLINK_PHASE + 1) * STEPS_PER_BLINK_PHASE;
    const int64_t turn_at = p.start + int64_t{next_turn} * FRAME_STEP_MS;
    if (!change_waiting)
        return turn_at;
    const int64_t burst_end = p.change_since < 0 ? 0 : p.change_since + BURST_WAIT_MS;
    return std::min(turn_at, std::max(p.last_change_frame + MIN_BUILD_GAP_MS, burst_end));
}
