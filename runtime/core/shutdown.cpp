#include "runtime/core/shutdown.h"

#include "runtime/core/process_flags.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"

void shutdown_sequence()
{
    // stop_flag first: a program thread woken by event_pending must find it set.
    stop_flag.store(1);
    event_pending.store(1);
    while (thread_exit_bits.load() != 3)
        platform_sleep_ms(16);
    platform_process_exit(exit_status.load());
}
