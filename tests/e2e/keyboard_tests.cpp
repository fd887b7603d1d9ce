// Real key events (XTest) into the real program under Xvfb.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/x11_fixture.h"
#include "tests/test_directory.h"

// Runs the key-reporting program afresh for each test and judges it only by its output file,
// window and exit status. Key events take effect asynchronously, so the tests poll for a result
// instead of expecting it at once.
class RealKeyboard : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        output = test_directory() + "key_program.out";
        // A file left by an earlier run could already hold a tick and end the wait below too
        // early.
        std::remove(output.c_str());
        game = game_start("/", {}, KEY_PROGRAM_EXECUTABLE, output);
        ASSERT_GT(game.pid, 0);
        window = window_find(display, "Untitled", 10000);
        ASSERT_NE(window, 0u);
        // A tick shows that the program's body is looping, and so reading keys, before a test
        // sends the first one.
        ASSERT_TRUE(wait_for_line("tick", 10000));
    }
    // The Caps Lock state belongs to the X server and outlasts the program, so a lock left on
    // would alter the keys of later tests on that server.
    void TearDown() override
    {
        // Leave the lock keys as they were found.
        if (caps_pressed)
            key_press(display, window, XK_Caps_Lock);
        real_x11_test::TearDown();
    }

    // Reads the whole file again on each call, so the polling helpers see what the program has
    // added since. A file that is not there yet gives no lines.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        std::ifstream in(output);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
    // The "key" lines of the output, in order.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.rfind("key", 0) == 0)
                found.push_back(line);
        return found;
    }
    size_t ticks() const
    {
        size_t count = 0;
        for (const auto& line : lines())
            count += line == "tick";
        return count;
    }
    // True once ready() holds, looking every 10 ms until timeout_ms.
    template <typename Ready>
    static bool eventually(Ready ready, int timeout_ms)
    {
        // Only the pauses are counted, not the time spent in ready(), so the real wait can be
        // longer than timeout_ms. Even a timeout of 0 looks once.
        for (int waited = 0; waited <= timeout_ms; waited += 10) {
            if (ready())
                return true;
            pause_ms(10);
        }
        return false;
    }
    bool wait_for_line(const std::string& wanted, int timeout_ms) const
    {
        return eventually([&] {
            for (const auto& line : lines())
                if (line == wanted)
                    return true;
            return false;
        }, timeout_ms);
    }
    bool wait_for_keys(size_t count, int timeout_ms) const
    {
        return eventually([&] { return keys().size() >= count; }, timeout_ms);
    }
    // True once no tick has come for quiet_ms; held is the count then.
    bool wait_for_ticks_to_stop(int quiet_ms, int timeout_ms, size_t& held) const
    {
        held = ticks();
        int quiet = 0;
        for (int waited = 0; waited <= timeout_ms; waited += 10) {
            pause_ms(10);
            const size_t now = ticks();
            // Any new tick starts the quiet time over. With quiet_ms at 400, the count must stay
            // the same for 40 looks in a row, while a running program ticks about every 20 ms.
            quiet = now == held ? quiet + 10 : 0;
            held = now;
            if (quiet >= quiet_ms)
                return true;
        }
        return false;
    }
    bool wait_for_ticks_above(size_t count, int timeout_ms) const
    {
        return eventually([&] { return ticks() > count; }, timeout_ms);
    }
    static void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    Window window = 0;
    std::string output;
    bool caps_pressed = false;
};

TEST_F(RealKeyboard, TypedKeysReachInkey)
{
    key_press(display, window, XK_1);
    key_chord(display, window, {XK_Shift_L, XK_a});
    key_press(display, window, XK_Up);
    key_chord(display, window, {XK_Control_L, XK_a});
    key_chord(display, window, {XK_Alt_L, XK_x});
    key_press(display, window, XK_Return);
    ASSERT_TRUE(wait_for_keys(6, 5000)) << "keys seen: " << keys().size();
    // Keys without a character arrive as two bytes, a zero and then the scan code: Up is 00 48 and
    // Alt+X is 00 2D. Ctrl+A is the control character 01.
    EXPECT_EQ(keys(), (std::vector<std::string>{"key 31", "key 41", "key 00 48", "key 01", "key 00 2D", "key 0D"}));
}

TEST_F(RealKeyboard, CapsLockSetsItsBitAtTheNextPoll)
{
    key_press(display, window, XK_Caps_Lock);
    // Kept in step with the key, so that TearDown presses it again only when the test ends between
    // the two presses.
    caps_pressed = true;
    // 0x40 is the Caps Lock bit of the shift-state byte.
    EXPECT_TRUE(wait_for_line("shift 40", 5000));
    key_press(display, window, XK_Caps_Lock);
    caps_pressed = false;
    EXPECT_TRUE(wait_for_line("shift 00", 5000));
}

TEST_F(RealKeyboard, PauseSuspendsAndTheNextKeyResumesWithoutEnteringTheBuffer)
{
    key_press(display, window, XK_Pause);
    // A loaded machine (the sanitizer builds) may take a while to deliver
    // either key, so wait for each to act rather than for a fixed time.
    size_t held = 0;
    // The count left in held is the baseline for the resume check below.
    ASSERT_TRUE(wait_for_ticks_to_stop(400, 10000, held)) << "the program kept running after Pause";
    key_press(display, window, XK_b);
    EXPECT_TRUE(wait_for_ticks_above(held, 10000)) << "the key did not resume the program";
    // Sent only after the wait for new ticks, since a key arriving during the pause would itself
    // be taken as the resuming one.
    key_press(display, window, XK_c);
    ASSERT_TRUE(wait_for_keys(1, 5000));
    // Output keeps the order of the keys, so a buffered b would show as "key 62" ahead of the c.
    EXPECT_EQ(keys(), std::vector<std::string>{"key 63"}) << "the resuming key must not reach INKEY$";
}

TEST_F(RealKeyboard, CtrlBreakEndsTheProgramWithStatusZero)
{
    key_chord(display, window, {XK_Control_L, XK_Pause});
    int status = 0;
    // The program's body loops without end, so an exit within the time limit has to come from the
    // key.
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after Ctrl+Break";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RealKeyboard, AltEnterCyclesFullScreenAndBackToTheWindow)
{
    // Asks the server for the window's size every 10 ms, since a resize follows the key press with
    // a delay.
    auto size_is = [&](int width, int height) {
        for (int waited = 0; waited <= 5000; waited += 10) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, window, &attributes);
            if (attributes.width == width && attributes.height == height)
                return true;
            pause_ms(10);
        }
        return false;
    };
    const int screen_width = DisplayWidth(display, DefaultScreen(display));
    const int screen_height = DisplayHeight(display, DefaultScreen(display));
    key_chord(display, window, {XK_Alt_L, XK_Return});
    EXPECT_TRUE(size_is(screen_width, screen_height)) << "not full screen after the first Alt+Enter";
    // Presses two to five step through the rest of the cycle. The sizes in between are not
    // checked; the pause gives the program time to handle each press.
    for (int press = 2; press <= 5; ++press) {
        key_chord(display, window, {XK_Alt_L, XK_Return});
        pause_ms(100);
    }
    EXPECT_TRUE(size_is(640, 400)) << "not back to the window after the fifth Alt+Enter";
    // Checked last, so that it covers all five presses.
    EXPECT_TRUE(keys().empty()) << "Alt+Enter put a key in the buffer";
}
