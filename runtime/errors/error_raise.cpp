/*
 * Sorts raised errors into those that end the process here and those left pending with
 * event_pending set. The critical lookup comes first, so an already pending error cannot hold back
 * a critical one.
 */
#include "runtime/errors/error_raise.h"

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_tables.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/process.h"

uint32_t new_error = 0;
uint32_t error_source_line = 0;

uint32_t error_raise(int32_t number)
{
    if (const critical_error* critical = critical_error_find(number)) {
        message_box_show(critical->text, critical->caption, BOX_OK | BOX_SYSTEM_MODAL);
        platform_process_exit(0);
    }
    if (new_error != 0)
        return new_error;
    new_error = number <= 0 ? 5 : static_cast<uint32_t>(number);
    event_pending.store(1);
    return new_error;
}
