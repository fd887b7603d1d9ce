#include "runtime/display/frame_pacing.h"

#include <algorithm>

frame_pacing pacing_start(int64_t now)
{
    return frame_pacing{.next_step = now + FRAME_STEP_MS, .last_change_frame = now - MIN_BUILD_GAP_MS};
}

bool pacing_step_take(frame_pacing& p, int64_t now)
{
    if (now < p.next_step)
        return false;
    // A late step keeps the beat; after a stall of a whole step or more the
    // beat starts again from now.
    p.next_step = now - p.next_step < FRAME_STEP_MS ? p.next_step + FRAME_STEP_MS : now + FRAME_STEP_MS;
    return true;
}

bool pacing_may_build(const frame_pacing& p, int64_t now, bool step, bool changed)
{
    return (step || changed) && now - p.last_change_frame >= MIN_BUILD_GAP_MS;
}

void pacing_built(frame_pacing& p, int64_t now, bool changed, bool made_frame)
{
    if (changed && made_frame)
        p.last_change_frame = now;
}

int64_t pacing_wait_until(const frame_pacing& p, bool change_waiting)
{
    return change_waiting ? std::min(p.next_step, p.last_change_frame + MIN_BUILD_GAP_MS) : p.next_step;
}
