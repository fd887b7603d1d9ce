#include "runtime/statements/event_check.h"

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_dispatch.h"
#include "runtime/errors/error_raise.h"
#include "runtime/platform/threads.h"

uint32_t temp_mark = 1;

void event_check(uint32_t source_line)
{
    event_pending.store(0);
    while (suspend_flag.load() || stop_flag.load()) {
        if (stop_flag.load())
            end_wait();
        platform_sleep_ms(10);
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
    while (!stop_flag.load())
        platform_sleep_ms(16);
    for (;;)
        platform_sleep_ms(16);
}
