#include "runtime/lifecycle/program_thread.h"

#include <csignal>

#include "runtime/core/process_flags.h"
#include "runtime/platform/float_precision.h"
#include "runtime/platform/process.h"
#include "runtime/statements/event_check.h"
#include "runtime/strings/string_store.h"

program_body_fn program_body = nullptr;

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
    platform_float_precision_extended();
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
