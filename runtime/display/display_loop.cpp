#include "runtime/display/display_loop.h"

#include "runtime/core/process_flags.h"
#include "runtime/core/shutdown.h"
#include "runtime/platform/threads.h"

void display_loop_main()
{
    for (;;) {
        if (exit_request_bits.load() != 0 && !exit_taken_over.load())
            shutdown_sequence();
        platform_sleep_ms(15);
        platform_sleep_ms(1);
        if (closing_requested.load())
            shutdown_sequence();
    }
}
