// The Windows build of the game, dq7.exe, under Wine in the same X server:
// the title screen, a new record saved beside the executable, the close
// control ending it with status 0, and the game's icon on its window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/icon_pictures.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"

class WindowsGame : public real_x11_test {
protected:
    void TearDown() override
    {
        real_x11_test::TearDown();
        std::remove(save.c_str());
    }
    // Started from "/": the save file must still land beside dq7.exe.
    void start()
    {
        game = game_start("/", {}, WINE_EXECUTABLE, "", {DQ7_WINDOWS_EXECUTABLE});
        ASSERT_GT(game.pid, 0);
        // Wine's first start of a prefix takes a while.
        window = window_find(display, "Untitled", 60000);
        ASSERT_NE(window, 0u) << "no window titled Untitled appeared";
    }
    static size_t file_size(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }
    static std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

    const std::string save = folder_of(DQ7_WINDOWS_EXECUTABLE) + "/winsave";
};

TEST_F(WindowsGame, TitleScreenThenANewRecordSavedBesideTheExeThenCloseEndsWithStatusZero)
{
    std::remove(save.c_str());
    start();

    // The title screen, every pixel of the window.
    const bool shown = eventually([&] { return capture_shows_title(window_capture(display, window, 640, 400)); });
    ASSERT_TRUE(shown) << "the window does not show the title screen pixel for pixel";

    type("2");
    type("winsave\r");
    type("100\r");
    type("AB\r");
    ASSERT_TRUE(eventually([&] { return file_size(save) == 135; })) << "no 135-byte record beside dq7.exe";
    std::ifstream in(save, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    float cash = 0, first_letter = 0;
    std::memcpy(&first_letter, bytes.data() + 3, 4);
    std::memcpy(&cash, bytes.data() + 131, 4);
    EXPECT_EQ(first_letter, 65.0f);
    EXPECT_EQ(cash, 100.0f);

    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 20000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The icon the executable carries is the window class's: Wine hands a
// window's class icons to the X server as the window's icon, where they
// must be the icon theme's pictures at the sizes Windows gives a class
// icon (32 pixels) and its small icon (16), not Wine's default.
TEST_F(WindowsGame, WindowClassShowsTheGamesIcon)
{
    start();
    for (int size : {16, 32}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const icon_picture expected = png_file_picture(std::string(DQ7_ICON_THEME_DIR) + "/" + name + "/apps/dq7.png");
        ASSERT_EQ(expected.width, size);
        std::vector<icon_picture> icon;
        EXPECT_TRUE(eventually([&] {
            icon = window_icon_pictures(display, window);
            return picture_of_size(icon, size) == expected;
        })) << "the window's " << name << " icon is not the game's (" << icon.size() << " pictures)";
    }
}
