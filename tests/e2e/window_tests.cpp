// The real executable in a real X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "tests/e2e/x11_fixture.h"
#include "tests/test_directory.h"

// Runs the built executables as child processes and judges them from outside, by their windows,
// their /proc entry, what they write and how they end. The display tests keep the process in the
// fixture's `game`, while the test without a display needs no X connection and handles a local
// process itself. An exit code is read only once game_wait has succeeded and WIFEXITED holds,
// since it means nothing for a process ended by a signal.
class RealWindow : public real_x11_test {};

TEST_F(RealWindow, OpensUntitled640x400InTheExecutablesDirectoryAndClosesWithStatusZero)
{
    game = game_start("/");
    ASSERT_GT(game.pid, 0);
    Window window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u) << "no window titled Untitled appeared";

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 400);

    // readlink adds no terminating NUL; the zeroed buffer and the byte held back supply it. The
    // start folder was "/", so a match shows the program changed folder itself.
    char cwd[PATH_MAX] = {};
    std::string link = "/proc/" + std::to_string(game.pid) + "/cwd";
    ASSERT_GT(readlink(link.c_str(), cwd, sizeof cwd - 1), 0);
    EXPECT_EQ(std::string(cwd), executable_directory());

    // The time is only printed; the limit that can fail the test is game_wait's 10000 ms.
    auto asked = std::chrono::steady_clock::now();
    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after the close request";
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    std::printf("close request to process end: %lld ms\n", static_cast<long long>(took.count()));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without a display the player started from a shell still learns why: one
// line on standard error naming DISPLAY, and status 1. Both an unset and a
// wrong DISPLAY.
TEST(NoDisplay, ExitsWithStatusOneAndSaysWhyOnOneLine)
{
    const std::string errors = ::testing::TempDir() + "dq7_no_display.err";
    for (const char* wrong : {"", ":4095"}) {
        SCOPED_TRACE(std::string("DISPLAY=") + wrong);
        std::vector<std::string> unset{"WAYLAND_DISPLAY"};
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        if (*wrong)
            setenv("DISPLAY", wrong, 1);
        else
            unset.push_back("DISPLAY");
        game_process game = game_start("/", unset, DQ7_EXECUTABLE, "", {}, errors);
        // Restored before the first ASSERT, which on failure would leave the function with the
        // wrong display still set.
        setenv("DISPLAY", saved.c_str(), 1);
        ASSERT_GT(game.pid, 0);
        int status = 0;
        bool ended = game_wait(game, 10000, status);
        // Comes before the assertions so that a program that hangs is not left running.
        game_kill(game);
        ASSERT_TRUE(ended) << "still running without a display";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);

        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(text.empty()) << "nothing on standard error";
        // The first newline must be the last character: "ab\n" has size 3 and its newline at 2.
        // Empty text would pass, as npos equals 0 - 1 in size_t, hence the check above.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
        EXPECT_NE(text.find("no X display could be opened"), std::string::npos) << text;
        EXPECT_NE(text.find("DISPLAY"), std::string::npos) << text;
        if (*wrong) {
            EXPECT_NE(text.find(wrong), std::string::npos) << "the display tried is not named: " << text;
        }
    }
}

TEST_F(RealWindow, ErrorDialogYesContinuesAndNoEndsTheProgramWithStatusZero)
{
    std::string output = test_directory() + "error_program.out";
    game = game_start("/", {}, ERROR_PROGRAM_EXECUTABLE, output);
    ASSERT_GT(game.pid, 0);

    Window first = window_find(display, "Unhandled Error #53", 10000);
    ASSERT_NE(first, 0u) << "no dialog for error 53";
    EXPECT_NE(window_find(display, "Untitled", 10000), 0u) << "the game window stays up beside the dialog";
    key_press(display, first, XK_Return);  // Yes is the default button

    // This dialog can only be reached if the program resumed after error 53.
    Window second = window_find(display, "Unhandled Error #76", 10000);
    ASSERT_NE(second, 0u) << "Yes did not go on to the next failing statement";
    key_press(display, second, XK_Escape);  // Escape answers No

    int status = 0;
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after No";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Read only after the process has ended, when its output is complete. Comparing the whole text
    // also catches anything printed after No.
    FILE* file = std::fopen(output.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char text[256] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, n), "continued after 215\n");
}
