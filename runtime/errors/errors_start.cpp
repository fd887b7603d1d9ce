#include "runtime/errors/errors_start.h"

#include "runtime/core/failure_hooks.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/message_box.h"

static void raise_critical(int32_t number)
{
    error_raise(number);
}

void errors_start()
{
    core_failure_hooks = failure_hooks{raise_critical, alert_text, alert_number};
}
