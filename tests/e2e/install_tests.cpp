// The game installed as a desktop program into a fresh prefix: the files a
// desktop needs; the launcher, started from another folder, opening the
// game, which keeps its save files beside the installed executable; and the
// game's window telling the desktop whose it is.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/icon_pictures.h"
#include "tests/e2e/x11_fixture.h"

namespace fs = std::filesystem;

class InstalledGame : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        // A space in the prefix, as in many home folders.
        std::string pattern = ::testing::TempDir() + "dq7 install XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        prefix = root + "/prefix";
        elsewhere = root + "/elsewhere";
        fs::create_directories(elsewhere);
    }
    void TearDown() override
    {
        real_x11_test::TearDown();
        if (!root.empty())
            fs::remove_all(root);
    }

    // Runs a command to its end; its exit status, or -1.
    int run(const std::string& executable, const std::vector<std::string>& arguments)
    {
        const std::string output = root + "/command.out";
        game_process command = game_start(root, {}, executable, output, arguments);
        int status = 0;
        if (!game_wait(command, 120000, status)) {
            game_kill(command);
            return -1;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ifstream in(output);
            ADD_FAILURE() << executable << " said:\n" << std::string(std::istreambuf_iterator<char>(in), {});
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A key's value in the desktop entry ("" when missing).
    static std::string entry_value(const std::string& entry, const std::string& key)
    {
        const size_t at = entry.find("\n" + key + "=");
        if (at == std::string::npos)
            return "";
        const size_t start = at + key.size() + 2;
        return entry.substr(start, entry.find('\n', start) - start);
    }
    // Width and height from a PNG file's header; 0 x 0 when it is not one.
    static std::pair<int, int> png_size(const std::string& path)
    {
        const std::string bytes = read_file(path);
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
            return {0, 0};
        auto be32 = [&](size_t at) {
            return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
                   int(uint8_t(bytes[at + 3]));
        };
        return {be32(16), be32(20)};
    }

    std::string root, prefix, elsewhere;
};

TEST_F(InstalledGame, MenuEntryAndLauncherStartTheGameWhichSavesBesideTheInstalledExecutable)
{
    ASSERT_EQ(run(CMAKE_COMMAND_PATH, {"--install", DQ7_BUILD_DIR, "--prefix", prefix}), 0);

    // The game and its dialog helper in a folder of their own that the
    // player can write; the launcher on the PATH.
    const std::string game_dir = prefix + "/lib/dq7";
    for (const std::string& program : {game_dir + "/dq7", game_dir + "/dq7-dialog", prefix + "/bin/dq7"})
        EXPECT_EQ(access(program.c_str(), X_OK), 0) << program << " is not there or not executable";
    EXPECT_EQ(access(game_dir.c_str(), W_OK), 0) << "the player cannot write the game's folder";

    // Icons at the usual sizes for the icon theme.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(png_size(prefix + "/share/icons/hicolor/" + name + "/apps/dq7.png"), std::make_pair(size, size))
            << name;
    }

    // A menu entry the desktop accepts, naming the launcher by its full path
    // (quoted: the prefix has a space) and the icon by its theme name.
    const std::string entry_path = prefix + "/share/applications/dq7.desktop";
    ASSERT_TRUE(fs::exists(entry_path));
    EXPECT_EQ(run("/usr/bin/desktop-file-validate", {entry_path}), 0);
    const std::string entry = read_file(entry_path);
    EXPECT_EQ(entry_value(entry, "Exec"), "\"" + prefix + "/bin/dq7\"");
    EXPECT_EQ(entry_value(entry, "Icon"), "dq7");

    // The entry's command, started from another folder.
    const std::string save = game_dir + "/e2einst";
    game = game_start(elsewhere, {}, prefix + "/bin/dq7");
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u) << "the installed launcher opened no window";
    wait_ms(300);
    type("2");
    type("e2einst\r");
    type("100\r");
    type("AB\r");
    EXPECT_TRUE(eventually([&] { return fs::exists(save) && fs::file_size(save) == 135; }))
        << "no play record beside the installed executable";
    EXPECT_FALSE(fs::exists(elsewhere + "/e2einst")) << "the save file landed where the launcher was started";

    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The installed game's window, as a desktop sees it: the class its menu
// entry names, the process and machine it runs on, and the icon theme's
// pictures as its icon; its title stays the program's own.
TEST_F(InstalledGame, WindowNamesItsMenuEntryItsProcessAndShowsTheInstalledIcon)
{
    ASSERT_EQ(run(CMAKE_COMMAND_PATH, {"--install", DQ7_BUILD_DIR, "--prefix", prefix}), 0);
    const std::string entry = read_file(prefix + "/share/applications/dq7.desktop");
    EXPECT_EQ(entry_value(entry, "StartupWMClass"), "dq7");

    // The launcher execs the game: the process started here is the game's.
    game = game_start(elsewhere, {}, prefix + "/bin/dq7");
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u) << "the installed game opened no window titled Untitled";
    // The game tells them right after the window appears, the icon last, as
    // a window manager would see them come.
    std::vector<icon_picture> icon;
    ASSERT_TRUE(eventually([&] { return !(icon = window_icon_pictures(display, window)).empty(); }))
        << "the window has no _NET_WM_ICON";

    XClassHint class_hint{};
    ASSERT_TRUE(XGetClassHint(display, window, &class_hint)) << "the window has no WM_CLASS";
    const std::string instance = class_hint.res_name ? class_hint.res_name : "";
    const std::string class_name = class_hint.res_class ? class_hint.res_class : "";
    XFree(class_hint.res_name);
    XFree(class_hint.res_class);
    EXPECT_EQ(instance, "dq7");
    EXPECT_EQ(class_name, entry_value(entry, "StartupWMClass"));

    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                                 XA_CARDINAL, &type, &format, &count, &left, &data),
              Success);
    ASSERT_TRUE(data && format == 32 && count == 1) << "the window has no _NET_WM_PID";
    EXPECT_EQ(*reinterpret_cast<unsigned long*>(data), static_cast<unsigned long>(game.pid));
    XFree(data);

    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    XTextProperty machine{};
    ASSERT_TRUE(XGetWMClientMachine(display, window, &machine) && machine.value)
        << "the window has no WM_CLIENT_MACHINE";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(machine.value), machine.nitems), host);
    XFree(machine.value);

    // Every size of the icon theme, pixel for pixel, opaque.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const icon_picture installed = png_file_picture(prefix + "/share/icons/hicolor/" + name + "/apps/dq7.png");
        ASSERT_EQ(installed.width, size) << name;
        EXPECT_TRUE(picture_of_size(icon, size) == installed) << "the window's " << name << " icon differs";
    }
}
