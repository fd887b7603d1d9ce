#include "runtime/lifecycle/display_loop_thread.h"

#include <algorithm>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/wake_signal.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/lifecycle/shutdown.h"
#include "runtime/numbers/clock_ms.h"

// The frame step: the blink clock counts these, and a page that changed
// without a word from its statement is shown within one.
constexpr int64_t FRAME_STEP_MS = 32;
// At most one frame per display refresh, however fast a program prints.
constexpr int64_t MIN_BUILD_GAP_MS = 16;

static void exit_watch()
{
    if (exit_request_bits.load() != 0 && !exit_taken_over.load())
        shutdown_sequence();
    if (closing_requested.load())
        shutdown_sequence();
}

void display_loop_main()
{
    int64_t next_step = clock_ms() + FRAME_STEP_MS;
    int64_t last_build = next_step - FRAME_STEP_MS - MIN_BUILD_GAP_MS;
    for (;;) {
        // Taken before the checks, so that a change made after them cuts
        // the wait short.
        const uint32_t seen = wake_sequence(display_wake);
        exit_watch();
        int64_t now = clock_ms();
        bool step = false;
        if (now >= next_step) {
            step = true;
            frame_ring.frame_step_count.fetch_add(1);
            // After a stall the steps start again from now rather than
            // running the missed ones back to back.
            next_step = std::max(next_step + FRAME_STEP_MS, now + 1);
            key_side_channel_follow();
        }
        const bool changed = page_changed.load() != 0;
        if ((step || changed) && now - last_build >= MIN_BUILD_GAP_MS) {
            page_changed.store(0);
            if (autodisplay.load() != 0)
                build_frame();
            last_build = now;
            now = clock_ms();
        }
        int64_t until = next_step;
        if (page_changed.load() != 0)
            until = std::min(until, last_build + MIN_BUILD_GAP_MS);
        if (until > now)
            wake_wait(display_wake, seen, until - now);
    }
}
