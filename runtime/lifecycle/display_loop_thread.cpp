#include "runtime/lifecycle/display_loop_thread.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/lifecycle/shutdown.h"
#include "runtime/platform/threads.h"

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
            lock_state_sync();
        }
    }
}
