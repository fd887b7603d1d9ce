#include "runtime/lifecycle/shutdown.h"

#include "runtime/core/process_flags.h"
#include "runtime/core/wake_signal.h"
#include "runtime/files/file_table.h"
#include "runtime/platform/process.h"
#include "runtime/lifecycle/timer_thread.h"

// Only a bound: each thread bumps the signal as it stops.
constexpr int64_t EXIT_WAIT_BOUND_MS = 1000;

void shutdown_sequence()
{
    // stop_flag first: a program thread woken by event_pending must find it set.
    stop_flag.store(1);
    event_pending.store(1);
    wake_notify(program_wake);
    wake_notify(timer_wake);
    for (;;) {
        const uint32_t seen = wake_sequence(thread_exit_wake);
        if (thread_exit_bits.load() == 3)
            break;
        wake_wait(thread_exit_wake, seen, EXIT_WAIT_BOUND_MS);
    }
    // Both other threads have stopped, so the file table, which only the
    // program thread uses while it runs, is this thread's now. Like every
    // CLOSE it does nothing while an error is pending.
    file_close(0, false);
    platform_process_exit(exit_status.load());
}
