// The screen's accessible objects as the ATK bridge shows them to readers:
// the application, a frame for the window, and the screen as a terminal
// with text and a caret. Everything here is used on the accessibility
// thread alone (reader_bridge.cpp), the one thread that makes ATK calls.
#pragma once

#include <atk/atk.h>

#include "runtime/platform/screen_reader.h"

// Makes the three objects; `title` names the application and the frame.
void reader_objects_make(const char* title);
AtkObject* reader_objects_root();

// The new screen the runtime gave and what changed since the one before:
// the terminal reads it from now on and tells its readers what changed
// (text removed and inserted, the caret's move).
void reader_objects_show(const reader_screen& screen, const reader_update& update);

// The window has the input focus (true) or lost it. `again` sends the
// frame's activation and the terminal's focus even when they did not
// change, for a reader that came after them.
void reader_objects_focus(bool focused, bool again);
