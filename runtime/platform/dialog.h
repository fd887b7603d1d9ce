// The desktop's modal dialog.
#pragma once

#include <cstdint>
#include <string>

// Box styles and answers, with the values the desktop's message boxes have
// always used, so that they pass through unchanged.
constexpr uint32_t DIALOG_OK = 0x0;
constexpr uint32_t DIALOG_YES_NO = 0x4;
constexpr uint32_t DIALOG_SYSTEM_MODAL = 0x1000;
constexpr int32_t DIALOG_ANSWER_OK = 1;
constexpr int32_t DIALOG_ANSWER_YES = 6;
constexpr int32_t DIALOG_ANSWER_NO = 7;

// The helper's exit status when it lost its X server while showing the box:
// the desktop has gone, and with it the game's own window.
constexpr int DIALOG_HELPER_DISPLAY_LOST = 3;

// Shows a modal dialog and blocks the calling thread until it is answered
// (a DIALOG_ANSWER_...); the other threads keep running. `program_directory`
// is the executable's folder, empty when unknown; a backend that shows the
// box through a helper program looks for the helper there. A Yes/No dialog
// that cannot be shown at all answers No, and its text goes to standard
// error: going on after an error nobody saw would be worse than ending.
int32_t platform_dialog_show(const char* program_directory, const char* text, const char* caption, uint32_t style);

// Where the dialog helper is: beside the executable, in `directory`; empty
// when that folder is unknown (empty), and the text goes to standard error.
std::string dialog_helper_path(const char* directory);
