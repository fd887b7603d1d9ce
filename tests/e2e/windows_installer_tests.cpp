// The Windows installer, build/dq7-setup.exe, under Wine in the same X
// server, in a Wine prefix of its own: a silent install, the Start menu
// entry pointing at the installed game, the game started from it showing
// its title and saving a record in the player's %LOCALAPPDATA%\dq7, and a
// silent uninstall that removes the program and leaves the record. Run by
// scripts/windows/test.sh after scripts/windows/installer.sh.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"

namespace fs = std::filesystem;

// What a shell link (.lnk) names: the target's local path and the icon's
// location, "" where the link does not say.
struct shortcut {
    std::string target;
    std::string icon;
};

static uint32_t little_endian(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

// Reads the shell link format: the header, the item list (skipped), the
// link information with the local base path, then the counted strings up
// to the icon location.
static shortcut read_shortcut(const std::string& bytes)
{
    shortcut link;
    if (bytes.size() < 0x4C || little_endian(bytes, 0, 4) != 0x4C)
        return link;
    const uint32_t flags = little_endian(bytes, 0x14, 4);
    size_t at = 0x4C;
    if (flags & 0x1)
        at += 2 + little_endian(bytes, at, 2);
    if (flags & 0x2) {
        const size_t info = at;
        if (little_endian(bytes, info + 8, 4) & 0x1)
            for (size_t c = info + little_endian(bytes, info + 16, 4); c < bytes.size() && bytes[c] != '\0'; ++c)
                link.target += bytes[c];
        at += little_endian(bytes, info, 4);
    }
    const bool wide = flags & 0x80;
    // Name, relative path, working folder, arguments, icon location.
    for (uint32_t present : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u}) {
        if (!(flags & present))
            continue;
        const uint32_t count = little_endian(bytes, at, 2);
        at += 2;
        std::string text;
        for (uint32_t i = 0; i < count; ++i, at += wide ? 2 : 1)
            text += static_cast<char>(bytes.at(at));  // the paths here are ASCII
        // Some writers count the terminating NUL too.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        if (present == 0x40)
            link.icon = text;
    }
    return link;
}

class WindowsInstaller : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        ASSERT_TRUE(fs::exists(DQ7_SETUP)) << DQ7_SETUP << " is missing: run scripts/windows/installer.sh";
        std::string pattern = ::testing::TempDir() + "dq7 installer XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* name : {"WINEPREFIX", "WINEDLLOVERRIDES"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        setenv("WINEPREFIX", (root + "/prefix").c_str(), 1);
        // No Mono or Gecko prompts, and no menu entries of the host's own
        // made for the shortcut.
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
        drive = root + "/prefix/drive_c";
    }
    void TearDown() override
    {
        real_x11_test::TearDown();
        run(WINESERVER, {"-k"}, true);
        for (const char* name : {"WINEPREFIX", "WINEDLLOVERRIDES"})
            unsetenv(name);
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        if (!root.empty())
            fs::remove_all(root);
    }

    // Runs a program to its end; its exit status, or -1. What it said is
    // shown when it fails, unless the failure is expected.
    int run(const std::string& program, const std::vector<std::string>& arguments, bool quiet = false)
    {
        const std::string output = root + "/command.out";
        game_process command = game_start("/", {}, program, output, arguments);
        int status = 0;
        if (!game_wait(command, 300000, status)) {
            game_kill(command);
            return -1;
        }
        if (!quiet && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            std::ifstream in(output);
            std::cerr << program << " said:\n" << std::string(std::istreambuf_iterator<char>(in), {});
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs a Windows program and waits until every process of the prefix
    // has ended (an uninstaller goes on in a copy of itself).
    int run_windows(const std::vector<std::string>& arguments)
    {
        const int status = run(WINE_EXECUTABLE, arguments);
        run(WINESERVER, {"-w"});
        return status;
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The record in some account's local application data folder; "" when
    // there is none.
    std::string record_path(const std::string& name)
    {
        std::error_code missing;
        for (const auto& account : fs::directory_iterator(drive + "/users", missing)) {
            const std::string path = account.path().string() + "/AppData/Local/dq7/" + name;
            if (fs::exists(path))
                return path;
        }
        return "";
    }

    static constexpr const char* WINESERVER = "/usr/lib/wine/wineserver64";
    std::string root, drive;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(WindowsInstaller, SilentInstallShortcutStartsTheGameWhichSavesInLocalAppDataAndUninstallKeepsIt)
{
    ASSERT_EQ(run_windows({DQ7_SETUP, "/S"}), 0);

    // Wine's account is an administrator: the install is for every account.
    const std::string folder = drive + "/Program Files/dq7";
    for (const char* file : {"dq7.exe", "libfreeglut.dll", "glew32.dll", "dq7-installed", "uninstall.exe"})
        EXPECT_TRUE(fs::exists(folder + "/" + file)) << file << " is not installed";
    const std::string link_path = drive + "/ProgramData/Microsoft/Windows/Start Menu/Programs/dq7.lnk";
    ASSERT_TRUE(fs::exists(link_path)) << "no Start menu entry";
    const shortcut link = read_shortcut(read_file(link_path));
    EXPECT_EQ(link.target, "C:\\Program Files\\dq7\\dq7.exe");
    EXPECT_EQ(link.icon, "C:\\Program Files\\dq7\\dq7.exe") << "the entry does not show the game's icon";
    EXPECT_EQ(run(WINE_EXECUTABLE, {"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dq7",
                                    "/v", "UninstallString"}),
              0)
        << "no entry in Apps";

    // Started from the Start menu entry, as the shell starts a shortcut.
    game = game_start("/", {}, WINE_EXECUTABLE, "",
                      {"start", "/wait", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dq7.lnk"});
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 60000);
    ASSERT_NE(window, 0u) << "the shortcut opened no window titled Untitled";
    const bool shown = eventually([&] { return capture_shows_title(window_capture(display, window, 640, 400)); });
    ASSERT_TRUE(shown) << "the window does not show the title screen pixel for pixel";
    type("2");
    type("instsave\r");
    type("100\r");
    type("AB\r");
    std::string save;
    EXPECT_TRUE(eventually([&] { return !(save = record_path("instsave")).empty() && fs::file_size(save) == 135; }))
        << "no 135-byte record in %LOCALAPPDATA%\\dq7";
    EXPECT_FALSE(fs::exists(folder + "/instsave")) << "the record went beside the installed game";
    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 20000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(run_windows({"C:\\Program Files\\dq7\\uninstall.exe", "/S"}), 0);
    EXPECT_FALSE(fs::exists(folder)) << "the program's folder is left";
    EXPECT_FALSE(fs::exists(link_path)) << "the Start menu entry is left";
    EXPECT_NE(run(WINE_EXECUTABLE, {"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dq7"},
                  true),
              0)
        << "the Apps entry is left";
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(fs::file_size(save), 135u) << "the record went with the program";
}
