// The window procedure's door to the screen readers (reader_objects.cpp).
#pragma once

#include <windows.h>

// WM_GETOBJECT for the game window: true, with the message's result, when
// it asked for the screen (the client object, or UI Automation's root);
// false for every other object, which the window library's procedure
// answers as the system does.
bool win32_reader_answer(HWND window, WPARAM w, LPARAM l, LRESULT& result);
