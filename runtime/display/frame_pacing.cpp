#include "runtime/display/frame_pacing.h"

#include <algorithm>

frame_pacing pacing_start(int64_t now)
{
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
    const uint32_t next_turn = (p.step / STEPS_PER_BLINK_PHASE + 1) * STEPS_PER_BLINK_PHASE;
    const int64_t turn_at = p.start + int64_t{next_turn} * FRAME_STEP_MS;
    return change_waiting ? std::min(turn_at, p.last_change_frame + MIN_BUILD_GAP_MS) : turn_at;
}
