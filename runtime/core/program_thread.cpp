#include "runtime/core/program_thread.h"

#include <csignal>

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_dispatch.h"
#include "runtime/errors/error_raise.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"
#include "runtime/strings/string_store.h"

program_body_fn program_body = nullptr;
uint32_t temp_mark = 1;

// A backstop only: the runtime's integer division checks its divisor and
// raises error 11 itself, with its dialog, so a fault arrives here only from
// a division that bypassed it. A dialog cannot be shown from a signal
// handler, so the message goes to standard error and the process ends with
// the status error 11 ends with. Floating-point exceptions stay masked: a
// float division by zero gives an infinity and never arrives here.
static void arithmetic_fault_handler(int)
{
    platform_fault_exit("Critical Error: Division by zero", 0);
}

void program_prologue()
{
    // long double is already the x87 80-bit format on this platform, so the
    // 64-bit mantissa needs no precision switch.
    std::signal(SIGFPE, arithmetic_fault_handler);
    temp_mark = temp_count;
}

void program_thread_main()
{
    program_prologue();
    if (program_body)
        program_body();
    // A body that runs out of statements waits like one that was stopped.
    end_wait();
}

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
        error_dispatch();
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
