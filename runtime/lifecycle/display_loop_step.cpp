#include "runtime/lifecycle/display_loop_step.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_pacing.h"
#include "runtime/display/frame_ring.h"
#include "runtime/lifecycle/shutdown.h"
#include "runtime/numbers/clock_ms.h"

// Display loop only.
static frame_pacing pacing;

// The longest a pass waits during the shutdown: the program and the timer
// wake it as each stops; this is only a bound.
constexpr int64_t EXIT_WAIT_BOUND_MS = 1000;

// Starts the shutdown when the program is closed, and ends the process once
// the program and the timer have stopped. True from the shutdown's start:
// no more frames are built.
static bool exit_watch()
{
    if (!shutdown_begun()) {
        const bool asked = (exit_request_bits.load() != 0 && !exit_taken_over.load()) || closing_requested.load();
        if (!asked)
            return false;
        shutdown_begin();
    }
    shutdown_end_when_stopped();
    return true;
}

void display_loop_begin()
{
    pacing = pacing_start(clock_ms());
}

int64_t display_loop_step()
{
    if (exit_watch())
        return EXIT_WAIT_BOUND_MS;
    int64_t now = clock_ms();
    const bool step = pacing_step_take(pacing, now);
    if (step)
        frame_ring.frame_step_count.store(pacing.step);
    const bool changed = page_changed.load() != 0;
    pacing_change_note(pacing, now, changed);
    if (pacing_may_build(pacing, now, step, changed, program_waiting.load() != 0)) {
        page_changed.store(0);
        const bool made_frame = autodisplay.load() != 0 && build_frame();
        pacing_built(pacing, now, changed, made_frame);
        now = clock_ms();
    }
    const int64_t until = pacing_wait_until(pacing, page_changed.load() != 0);
    return until > now ? until - now : 0;
}
