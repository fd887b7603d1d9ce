// The base of every end-to-end test: a connection to the X server the test
// script started, no window left from the previous test, and the program
// under test killed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/x11_session.h"

class real_x11_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "end-to-end tests need an X server; run scripts/test.sh";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "cannot open display " << std::getenv("DISPLAY");
        ASSERT_TRUE(window_wait_gone(display, "Untitled", 5000)) << "the last test's window is still there";
    }
    void TearDown() override
    {
        game_kill(game);
        if (display)
            XCloseDisplay(display);
    }

    Display* display = nullptr;
    game_process game;
};
