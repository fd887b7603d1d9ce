// The dialog helper's message box for the desktop's screen readers: the
// box draws itself with Xlib alone, so it says what it shows through ATK
// as the game's window does: a dialog named with the caption, its text as
// a label, its buttons as push buttons with the focus on the default one.
#pragma once

// Starts the box's accessibility thread and returns at once; nothing
// happens without a session bus. `buttons` are the buttons' names, left to
// right; `default_button` is the one Return presses.
void x11_dialog_reader_start(const char* caption, const char* text, const char* const* buttons, int count,
                             int default_button);
