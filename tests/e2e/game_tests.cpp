// The game itself in the real window: a new record and a round, and a
// loaded record, driven with real key events.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/record_bytes.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"

class RealGame : public real_x11_test {
protected:
    void TearDown() override
    {
        real_x11_test::TearDown();
        for (const auto& file : files)
            std::remove(file.c_str());
    }

    void start()
    {
        // Started from "/": the save files must still land beside the executable.
        game = game_start("/");
        ASSERT_GT(game.pid, 0);
        window = window_find(display, "Untitled", 10000);
        ASSERT_NE(window, 0u);
        wait_ms(300);
    }
    std::string save_path(const std::string& name)
    {
        std::string path = executable_directory() + "/" + name;
        files.push_back(path);
        std::remove(path.c_str());
        return path;
    }
    static std::vector<float> singles(const std::string& path, size_t offset, size_t count)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<float> values;
        for (size_t i = 0; i < count && offset + 4 * i + 4 <= bytes.size(); ++i) {
            float v;
            std::memcpy(&v, bytes.data() + offset + 4 * i, 4);
            values.push_back(v);
        }
        return values;
    }
    static size_t file_size(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }
    std::vector<std::string> files;
};

TEST_F(RealGame, NewRecordThenARoundSavesBesideTheExecutable)
{
    const std::string path = save_path("e2esave");
    start();
    type("2");
    type("e2esave\r");
    type("100\r");
    type("AB\r");

    // The record as created: 135 bytes, the name codes, zero guesses, cash.
    ASSERT_TRUE(eventually([&] { return file_size(path) == 135 && singles(path, 3, 1) == std::vector<float>{65}; }));
    std::vector<float> codes = singles(path, 3, 20);
    std::vector<float> want_codes(20, 32.0f);
    want_codes[0] = 65, want_codes[1] = 66;
    EXPECT_EQ(codes, want_codes);
    EXPECT_EQ(singles(path, 83, 7), std::vector<float>(7, 0.0f));
    EXPECT_EQ(singles(path, 131, 1), std::vector<float>{100});
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.substr(0, 3), std::string(3, '\0'));
    EXPECT_EQ(bytes.substr(111, 20), std::string(20, '\0'));

    // A round: half the cash, seven new numbers.
    type("h");
    type("n");
    for (char n = '1'; n <= '7'; ++n)
        type(std::string(1, n) + "\r");
    ASSERT_TRUE(eventually([&] { return singles(path, 131, 1) != std::vector<float>{100}; }))
        << "the round's cash never reached the file";
    EXPECT_EQ(singles(path, 83, 7), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    const float cash = singles(path, 131, 1).at(0);
    const std::vector<float> possible = {50, 50 + 50 * 5, 50 + 50 * 50, 50 + 50 * 75, 50 + 50 * 100, 50 + 50 * 250};
    EXPECT_NE(std::find(possible.begin(), possible.end(), cash), possible.end()) << "cash " << cash;

    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 10000, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RealGame, LoadedRecordIsShownOnTheMainScreen)
{
    const std::string path = save_path("e2eload");
    std::ofstream(path, std::ios::binary) << record_bytes("LOADED", 42);
    start();
    type("1");
    type("e2eload\r");
    bool shown = eventually([&] {
        std::vector<uint32_t> capture = window_capture(display, window, 640, 400);
        return capture_shows_row(capture, 0, "Username:LOADED") && capture_shows_row(capture, 4, "total cash: 42 $");
    });
    EXPECT_TRUE(shown) << "the main screen does not show the loaded name and cash";
}

// A German player's keyboard: the file name and the player's name typed
// with the layout's own letters. The file is named as the player's other
// programs show it, the name is saved and shown in the code page's codes.
TEST_F(RealGame, ANameTypedOnAGermanKeyboardIsSavedShownAndNamesItsFile)
{
    const std::string path = save_path("m\xC3\xBCller");
    ASSERT_TRUE(keyboard_layout_set(display, "-layout de"));
    struct layout_back {
        Display*& display;
        ~layout_back() { keyboard_layout_set(display, "-layout us"); }
    } back{display};
    start();
    type("2");
    for (unsigned long key : {XK_m, XK_udiaeresis, XK_l, XK_l, XK_e, XK_r, XK_Return})
        key_press(display, window, key);
    type("100\r");
    key_chord(display, window, {XK_Shift_L, XK_j});
    for (unsigned long key : {XK_udiaeresis, XK_r, XK_g, XK_e, XK_n, XK_Return}) {
        key_press(display, window, key);
        wait_ms(40);
    }
    ASSERT_TRUE(eventually([&] { return file_size(path) == 135; })) << "no record named müller in UTF-8";
    std::vector<float> want_codes(20, 32.0f);
    const int jurgen[] = {'J', 0x81, 'r', 'g', 'e', 'n'};
    std::copy(std::begin(jurgen), std::end(jurgen), want_codes.begin());
    EXPECT_EQ(singles(path, 3, 20), want_codes) << "the name's codes, ü as 129";
    EXPECT_TRUE(eventually([&] {
        return capture_shows_row(window_capture(display, window, 640, 400), 0, "Username:J\x81rgen");
    })) << "the main screen does not show the name with its ü";
}

// Keys typed one by one each change one text row, which the window shows
// by redrawing that row alone. The picture must still be exactly the text
// on black, and a window the desktop damaged must come back whole.
TEST_F(RealGame, ALineTypedKeyByKeyIsShownPixelForPixelAndADamagedWindowComesBackWhole)
{
    start();
    type("2");
    std::vector<uint32_t> blank_row(640 * 16, default_palette[0] & 0xFFFFFF);
    auto shows = [&](const std::string& first_row) {
        return eventually([&] {
            const std::vector<uint32_t> capture = window_capture(display, window, 640, 400);
            if (!capture_shows_row(capture, 0, first_row))
                return false;  // not yet, or the cursor is on
            for (int row = 1; row < 25; ++row)
                if (!std::equal(blank_row.begin(), blank_row.end(), capture.begin() + row * 16 * 640))
                    return false;
            return true;
        });
    };
    ASSERT_TRUE(shows("enter a filename? ")) << "the file name question";
    std::string typed;
    for (char c : std::string("abcdefghij")) {
        type(std::string(1, c));
        typed += c;
        wait_ms(60);
    }
    EXPECT_TRUE(shows("enter a filename? " + typed)) << "the typed line, pixel for pixel";

    // Another client paints over the lower rows and exposes them, as a
    // desktop does when a window that covered them goes away.
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0xFFFFFF);
    XFillRectangle(display, window, gc, 0, 80, 640, 320);
    XFreeGC(display, gc);
    XClearArea(display, window, 0, 80, 640, 320, True);
    XSync(display, False);
    type("k");
    typed += 'k';
    EXPECT_TRUE(shows("enter a filename? " + typed)) << "the damaged rows were not drawn again";
}
