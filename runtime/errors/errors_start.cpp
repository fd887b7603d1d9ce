/*
 * Stores the error and alert functions in atomic hooks that the ground calls through.
 */
#include "runtime/errors/errors_start.h"

#include "runtime/core/failure_hooks.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/message_box.h"

// Drops error_raise's result, since the hook's function type returns void.
static void raise_critical(int32_t number)
{
    error_raise(number);
}

void errors_start()
{
    core_failure_hooks.critical_error.store(raise_critical);
    core_failure_hooks.alert_text.store(alert_text);
    core_failure_hooks.alert_number.store(alert_number);
}
