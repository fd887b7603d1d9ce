#include "runtime/lifecycle/shutdown.h"

#include "runtime/core/process_flags.h"
#include "runtime/files/file_table.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"

void shutdown_sequence()
{
    // stop_flag first: a program thread woken by event_pending must find it set.
    stop_flag.store(1);
    event_pending.store(1);
    while (thread_exit_bits.load() != 3)
        platform_sleep_ms(16);
    // Both other threads have stopped, so the file table, which only the
    // program thread uses while it runs, is this thread's now. Like every
    // CLOSE it does nothing while an error is pending.
    file_close(0, false);
    platform_process_exit(exit_status.load());
}
