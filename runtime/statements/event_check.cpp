#include "runtime/statements/event_check.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/errors/error_dispatch.h"
#include "runtime/errors/error_raise.h"
#include "runtime/platform/threads.h"

uint32_t temp_mark = 1;

// The longest a paused or stopped program thread blocks before it looks at
// the flags again; the threads that change them wake it at once.
constexpr int64_t EVENT_WAIT_BOUND_MS = 100;

void event_check(uint32_t source_line)
{
    event_pending.store(0);
    for (;;) {
        const uint32_t seen = wake_sequence(program_wake);
        if (stop_flag.load())
            end_wait();
        if (!suspend_flag.load())
            break;
        // Paused: key intake wakes the thread when Pause ends or Break
        // stops the program.
        program_wait(seen, EVENT_WAIT_BOUND_MS);
    }
    if (new_error != 0) {
        error_source_line = source_line;
        if (!error_dispatch())
            end_wait();
    }
    // No traps are ever armed by this program, so there is nothing to
    // dispatch when no error is pending.
}

void end_wait()
{
    thread_exit_bits.fetch_or(1);
    // The shutdown waits for this in the display loop's step.
    display_loop_wake();
    for (;;) {
        const uint32_t seen = wake_sequence(program_wake);
        if (stop_flag.load())
            break;
        program_wait(seen, EVENT_WAIT_BOUND_MS);
    }
    // The shutdown sequence ends the process; nothing wakes this thread again.
    for (;;)
        platform_sleep_ms(60000);
}
