// The game window as Windows' screen readers see it: one record that the
// reader files share, and what each of them does with it. Everything here
// lives on the window thread: WM_GETOBJECT arrives there, the COM calls of
// readers in other processes are delivered there (the thread is a
// single-threaded apartment, served by the window's message loop), and the
// runtime announces new screens there.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

#include "runtime/platform/screen_reader.h"

struct win32_reader {
    reader_source source;            // the runtime's screens; empty until the runtime starts readers
    std::u16string title;            // the window's name, as readers say it
    HWND window = nullptr;           // the game window, known from the first question a reader asked
    bool listening = false;          // a reader asked: the runtime gives the frames their text
    bool have_screen = false;        // a screen has been taken
    reader_screen screen;            // the newest screen taken
    std::u16string announcement;     // the live region's name: what the last change said
    IAccessible* window_object = nullptr;  // the standard window object, the screen's parent
};

// The one record; window thread only.
win32_reader& win32_reader_state();

// The screen as an IAccessible (reader_accessible.cpp): the client object
// of the game window, with one simple child, the live region. Lives as
// long as the process.
IAccessible* win32_reader_accessible();
// The live region's child id under the screen object.
constexpr LONG READER_LIVE_REGION_CHILD = 1;

// The screen as a UI Automation provider (reader_automation.cpp); the
// library is looked up at run time, so each of these does nothing where
// the system has no UI Automation.
// Answers UI Automation's WM_GETOBJECT; false when the system has none.
bool win32_automation_answer(HWND window, WPARAM w, LPARAM l, LRESULT& result);
// Says the announcement through UI Automation's notification event, where
// the system has it (Windows 10 1709 on), to clients that listen.
void win32_automation_notify(const std::u16string& announcement);

// The screen's whole text: its rows with line ends (empty before the
// first screen).
std::u16string win32_reader_text();

// A BSTR of UTF-16 text, or nullptr when there is no memory for it.
BSTR win32_reader_bstr(const std::u16string& text);
