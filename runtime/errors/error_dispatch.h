// The unhandled-error dialog, shown by the event check for a pending error.
#pragma once

#include <string>

// Builds the dialog's text and caption for the pending error.
void error_dialog_texts(uint32_t number, uint32_t source_line, std::string& text, std::string& caption);

// Shows the dialog for new_error at error_source_line and returns the
// player's answer: true for Yes (new_error cleared, the program goes on),
// false for No (closing requested; the caller stops the program). The
// memory-block errors (300-313) end the process after an OK box.
bool error_dispatch();
