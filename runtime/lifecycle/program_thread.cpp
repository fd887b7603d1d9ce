#include "runtime/lifecycle/program_thread.h"

#include <csignal>

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/statements/event_check.h"
#include "runtime/strings/string_store.h"

program_body_fn program_body = nullptr;

// Integer division faults end the program as critical error 11. Floating-point
// exceptions stay masked, so a float division by zero gives an infinity and
// never arrives here.
static void arithmetic_fault_handler(int)
{
    error_raise(11);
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
