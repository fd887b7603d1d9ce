/*
 * Reports a fatal failure through whichever hooks are set, then ends the process.
 */
#include "runtime/core/failure_hooks.h"

#include "runtime/platform/process.h"

failure_hooks core_failure_hooks;

void core_fail_critical(int32_t number)
{
    if (auto* raise = core_failure_hooks.critical_error.load())
        raise(number);
    // Reached when the hook is null or returns; [[noreturn]] forbids falling through.
    platform_process_exit(0);
}

void core_fail_alert(const char* text, int32_t number)
{
    if (auto* show_text = core_failure_hooks.alert_text.load())
        show_text(text);
    if (auto* show_number = core_failure_hooks.alert_number.load())
        show_number(number);
    platform_process_exit(0);
}
