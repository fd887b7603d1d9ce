#include "runtime/display/display_loop.h"

#include "runtime/core/process_flags.h"
#include "runtime/lifecycle/shutdown.h"
#include "runtime/display/display_flags.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/platform/threads.h"

// The lock-key reconciliation of the keyboard, run on the ticks between
// frame steps. Writer: start-up, before the thread starts.
static void (*lock_tick)() = nullptr;

void display_loop_on_lock_tick(void (*sync)())
{
    lock_tick = sync;
}

void display_loop_main()
{
    bool frame_tick = false;
    for (;;) {
        if (exit_request_bits.load() != 0 && !exit_taken_over.load())
            shutdown_sequence();
        platform_sleep_ms(15);
        platform_sleep_ms(1);
        if (closing_requested.load())
            shutdown_sequence();
        // Frames on every second tick, about every 32 ms.
        frame_tick = !frame_tick;
        if (frame_tick) {
            if (autodisplay.load() != 0)
                build_frame();
            frame_ring.frame_step_count.fetch_add(1);
        } else {
            if (lock_tick)
                lock_tick();
        }
    }
}
