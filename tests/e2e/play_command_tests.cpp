// The README's play command as a new user runs it, after the test command
// has built everything: it must start the game at its title screen, pass its
// arguments on, and leave the build's configuration alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"

namespace fs = std::filesystem;

class PlayCommand : public real_x11_test {
protected:
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PlayCommand, StartsTheTitleScreenWithItsArgumentsWithoutReconfiguringAndClosesWithStatusZero)
{
    const fs::path build = fs::path(DQ7_SOURCE_DIR) / "build";
    if (!fs::exists(build) || !fs::equivalent(build, DQ7_BUILD_DIR))
        GTEST_SKIP() << "the play command uses " << build << ", not this build folder " << DQ7_BUILD_DIR;
    const fs::path cache = build / "CMakeCache.txt";
    const auto configured = fs::last_write_time(cache);

    // Started from elsewhere, as a player might: the script finds its own way.
    const std::string output = ::testing::TempDir() + "dq7_play.out", errors = ::testing::TempDir() + "dq7_play.err";
    game = game_start(::testing::TempDir(), {}, DQ7_SOURCE_DIR "/scripts/play.sh", output, {"from", "test"}, errors);
    ASSERT_GT(game.pid, 0);
    // A first build may take a while; a command that fails ends sooner.
    int status = 0;
    bool ended = false;
    for (int waited = 0; !window && !ended && waited < 120000; waited += 200) {
        window = window_find(display, "Untitled", 200);
        ended = !window && game_wait(game, 0, status);
    }
    ASSERT_NE(window, 0u) << (ended ? "the play command ended without a window; it wrote:\n"
                                    : "no game window; the play command wrote:\n")
                          << read_file(output) << read_file(errors);

    // The script hands its process over to the game with the arguments.
    const std::string proc = "/proc/" + std::to_string(game.pid);
    EXPECT_TRUE(fs::equivalent(fs::read_symlink(proc + "/exe"), build / "bin" / "dq7"));
    std::string command_line = read_file(proc + "/cmdline");
    std::replace(command_line.begin(), command_line.end(), '\0', ' ');
    EXPECT_NE(command_line.find(" from test "), std::string::npos) << command_line;

    const bool title = eventually([&] {
        std::vector<uint32_t> capture = window_capture(display, window, 640, 400);
        return capture_shows_row(capture, 0, "dq7") && capture_shows_row(capture, 1, "1 - load save play data") &&
               capture_shows_row(capture, 2, "2 - new save play data");
    });
    EXPECT_TRUE(title) << "the window does not show the title screen";
    EXPECT_EQ(fs::last_write_time(cache), configured) << "the play command reconfigured the build";

    window_send_close(display, window);
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without a display the player of the play command is never told to type
// an installed copy's `dq7`: with DISPLAY unset the script itself says to set
// it for this command; with DISPLAY naming no running server the game says
// which display failed and to start it again, naming no command.
TEST_F(PlayCommand, WithoutADisplaySaysWhatIsMissingWithoutAnotherCommandAndEndsWithStatusOne)
{
    const fs::path build = fs::path(DQ7_SOURCE_DIR) / "build";
    if (!fs::exists(build) || !fs::equivalent(build, DQ7_BUILD_DIR))
        GTEST_SKIP() << "the play command uses " << build << ", not this build folder " << DQ7_BUILD_DIR;
    struct no_display_case {
        const char* display;  // empty: unset
        const char* said;     // what the one line must contain
    };
    static const no_display_case cases[] = {
        {"", "DISPLAY=:0 scripts/play.sh"},
        {":4095", "DISPLAY=:4095"},
    };
    const std::string errors = ::testing::TempDir() + "dq7_play_no_display.err";
    const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (const no_display_case& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + c.display);
        std::vector<std::string> unset{"WAYLAND_DISPLAY"};
        if (*c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unset.push_back("DISPLAY");
        game = game_start(::testing::TempDir(), unset, DQ7_SOURCE_DIR "/scripts/play.sh", "/dev/null", {}, errors);
        setenv("DISPLAY", saved.c_str(), 1);
        ASSERT_GT(game.pid, 0);
        int status = 0;
        ASSERT_TRUE(game_wait(game, 120000, status)) << "still running without a display";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string text = read_file(errors);
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // The game's own name may lead its line; no command names it after that.
        EXPECT_EQ(text.find("dq7", 1), std::string::npos) << "a command other than the one used: " << text;
    }
}
