/*
 * Turns the pending error into a dialog and acts on the answer. Yes clears new_error, while No
 * leaves it set and asks the display loop to close.
 */
#include "runtime/errors/error_dispatch.h"

#include <cstdint>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/error_tables.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/process.h"

void error_dialog_texts(uint32_t number, uint32_t source_line, std::string& text, std::string& caption)
{
    const bool critical = error_critical_at_dispatch(number);
    text = "Line:" + std::to_string(source_line) + "\n" + error_message(number);
    if (!critical)
        text += "\nContinue?";
    caption = (critical ? "Critical Error #" : "Unhandled Error #") + std::to_string(number);
}

bool error_dispatch()
{
    std::string text, caption;
    error_dialog_texts(new_error, error_source_line, text, caption);
    if (error_critical_at_dispatch(new_error)) {
        message_box_show(text.c_str(), caption.c_str(), BOX_OK);
        platform_process_exit(0);
    }
    if (message_box_show(text.c_str(), caption.c_str(), BOX_YES_NO | BOX_SYSTEM_MODAL) == ANSWER_YES) {
        new_error = 0;
        return true;
    }
    // The flag is set before the wake, so the woken loop finds the request.
    closing_requested.store(1);
    display_loop_wake();
    return false;
}
