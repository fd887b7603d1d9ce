/*
 * Sets the exit bit before waking the display loop, so the woken thread finds it.
 */
#include "runtime/core/close_request.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"

void window_close_requested()
{
    exit_request_bits.fetch_or(1);
    display_loop_wake();
}
