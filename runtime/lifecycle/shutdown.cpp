#include "runtime/lifecycle/shutdown.h"

#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/files/file_table.h"
#include "runtime/lifecycle/timer_step.h"
#include "runtime/platform/process.h"

void shutdown_begin()
{
    // stop_flag first: a program woken by event_pending must find it set.
    stop_flag.store(1);
    event_pending.store(1);
    wake_notify(program_wake);
    wake_notify(timer_wake);
}

bool shutdown_begun()
{
    return stop_flag.load() != 0;
}

void shutdown_end_when_stopped()
{
    if (thread_exit_bits.load() != 3)
        return;
    // Both others have stopped, so the file table, which only the program
    // uses while it runs, is the display loop's now. Like every CLOSE it
    // does nothing while an error is pending.
    file_close(0, false);
    platform_process_exit(exit_status.load());
}
