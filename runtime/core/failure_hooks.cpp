#include "runtime/core/failure_hooks.h"

#include "runtime/platform/process.h"

failure_hooks core_failure_hooks;

void core_fail_critical(int32_t number)
{
    if (core_failure_hooks.critical_error)
        core_failure_hooks.critical_error(number);
    platform_process_exit(0);
}

void core_fail_alert(const char* text, int32_t number)
{
    if (core_failure_hooks.alert_text)
        core_failure_hooks.alert_text(text);
    if (core_failure_hooks.alert_number)
        core_failure_hooks.alert_number(number);
    platform_process_exit(0);
}
