// The desktop's modal dialog.
#pragma once

#include <cstdint>
#include <string>

// Shows a modal dialog and blocks the calling thread until it is answered
// (ANSWER_OK, ANSWER_YES or ANSWER_NO of message_box.h); the other threads
// keep running. A Yes/No dialog that cannot be shown at all answers No, and
// its text goes to standard error: going on after an error nobody saw would
// be worse than ending.
int32_t platform_dialog_show(const char* text, const char* caption, uint32_t style);

// Where the dialog helper is: beside the executable, in `directory`; empty
// when that folder is unknown (empty), and the text goes to standard error.
std::string dialog_helper_path(const char* directory);
