/*
 * Runs an endless loop: each pass checks for the program's end, takes any due frame step, builds a
 * frame if the pacing allows it, then blocks on display_wake until the next pass is due. The
 * pacing state is local to the loop. Page changes and exit requests arrive through shared flags
 * that each pass reads afresh.
 */
#include "runtime/lifecycle/display_loop_thread.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/wake_signal.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_pacing.h"
#include "runtime/display/frame_ring.h"
#include "runtime/lifecycle/shutdown.h"
#include "runtime/numbers/clock_ms.h"

static void exit_watch()
{
    if (exit_request_bits.load() != 0 && !exit_taken_over.load())
        shutdown_sequence();
    if (closing_requested.load())
        shutdown_sequence();
}

void display_loop_main()
{
    frame_pacing pacing = pacing_start(clock_ms());
    for (;;) {
        // Taken before the checks, so that a change made after them cuts
        // the wait short.
        const uint32_t seen = wake_sequence(display_wake);
        exit_watch();
        int64_t now = clock_ms();
        const bool step = pacing_step_take(pacing, now);
        if (step)
            frame_ring.frame_step_count.store(pacing.step);
        const bool changed = page_changed.load() != 0;
        pacing_change_note(pacing, now, changed);
        if (pacing_may_build(pacing, now, step, changed, program_waiting.load() != 0)) {
            // Cleared before the build, so a change made while build_frame runs sets the flag
            // again and is not lost.
            page_changed.store(0);
            const bool made_frame = autodisplay.load() != 0 && build_frame();
            pacing_built(pacing, now, changed, made_frame);
            // Building takes time; the old value would make the wait below too long.
            now = clock_ms();
        }
        const int64_t until = pacing_wait_until(pacing, page_changed.load() != 0);
        if (until > now)
            wake_wait(display_wake, seen, until - now);
    }
}
