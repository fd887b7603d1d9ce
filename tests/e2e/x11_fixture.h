// The base of every end-to-end test: a connection to the X server the test
// script started, no window left from the previous test, and the program
// under test killed at the end.
#pragma once

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/x11_session.h"

class real_x11_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << no_display_message;
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display could be opened at DISPLAY=" << std::getenv("DISPLAY")
                                   << ": is its server running?";
        ASSERT_TRUE(window_wait_gone(display, "Untitled", 5000)) << "the last test's window is still there";
    }
    void TearDown() override
    {
        game_kill(game);
        if (display)
            XCloseDisplay(display);
    }

    // Types the text into `window` key by key: capitals with Shift, '\r' as
    // Enter.
    void type(const std::string& text)
    {
        for (char c : text) {
            if (c >= 'A' && c <= 'Z')
                key_chord(display, window, {XK_Shift_L, static_cast<unsigned long>(XK_a + (c - 'A'))});
            else if (c == '\r')
                key_press(display, window, XK_Return);
            else
                key_press(display, window, static_cast<unsigned long>(c));
            wait_ms(40);
        }
    }
    static void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Waits until the predicate holds (true) or the timeout passes (false).
    template <typename Predicate>
    static bool eventually(Predicate holds, int timeout_ms = 10000)
    {
        for (int waited = 0; waited <= timeout_ms; waited += 20) {
            if (holds())
                return true;
            wait_ms(20);
        }
        return false;
    }

    Display* display = nullptr;
    game_process game;
    Window window = 0;
};
