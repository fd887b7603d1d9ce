/*
 * Sends every box through one function, which prefers the responder when set; the alerts ignore
 * the answer.
 */
#include "runtime/errors/message_box.h"

#include <cstdio>

#include "runtime/core/exe_directory.h"
#include "runtime/platform/dialog.h"

message_box_responder_fn message_box_responder = nullptr;

int32_t message_box_show(const char* text, const char* caption, uint32_t style)
{
    if (message_box_responder)
        return message_box_responder(text, caption, style);
    return platform_dialog_show(exe_directory, text, caption, style);
}

void alert_text(const char* text)
{
    message_box_show(text, "Alert", BOX_OK);
}

void alert_number(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters plus the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    alert_text(text);
}
