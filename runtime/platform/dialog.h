// The desktop's modal dialog.
#pragma once

#include <cstdint>

// Shows a modal dialog on the calling thread and waits for its answer
// (ANSWER_OK, ANSWER_YES or ANSWER_NO of message_box.h). A Yes/No dialog
// closed through the window manager, or one that cannot be shown at all,
// answers No: going on after an error nobody saw would be worse than ending.
int32_t platform_dialog_show(const char* text, const char* caption, uint32_t style);
