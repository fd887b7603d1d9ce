// The Debian package, build/dq7_<version>_amd64.deb, installed on this
// machine as a player's system would: apt-get installs it, the menu entry's
// command starts the installed game, whose records land in the player's own
// data folder, and apt-get remove takes every file of the package away and
// leaves the records. Run by scripts/linux/test.sh after the package is
// built, as root (or with sudo); it removes the package again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/x11_fixture.h"

namespace fs = std::filesystem;

class DebianPackage : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        ASSERT_TRUE(fs::exists(DQ7_DEB_PACKAGE)) << DQ7_DEB_PACKAGE << " is missing: run scripts/linux/package.sh";
        ASSERT_NE(package_status(), "install ok installed")
            << "dq7 is installed on this machine already; the test would remove it";
        std::string pattern = ::testing::TempDir() + "dq7 package XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // A player's home with nothing in it yet: the game makes its folder.
        home = root + "/home";
        data_home = home + "/data";
        fs::create_directories(home);
        for (const char* name : {"HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    }
    void TearDown() override
    {
        real_x11_test::TearDown();
        if (package_status() == "install ok installed")
            run({"/usr/bin/apt-get", "remove", "-y", "dq7"});
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        if (!root.empty())
            fs::remove_all(root);
    }

    // Runs a command to its end, with sudo when not root; its exit status
    // (-1 when it did not end), its output in `output` when asked for, else
    // shown when it fails.
    int run(std::vector<std::string> command, std::string* output = nullptr)
    {
        if (geteuid() != 0)
            command.insert(command.begin(), "/usr/bin/sudo");
        const std::string program = command.front();
        const std::string output_file = root + "/command.out";
        game_process process =
            game_start("/", {}, program, output_file, std::vector<std::string>(command.begin() + 1, command.end()));
        int status = 0;
        const bool ended = game_wait(process, 300000, status);
        if (!ended)
            game_kill(process);
        std::ifstream in(output_file);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        if (output)
            *output = said;
        if (!ended || !WIFEXITED(status))
            return -1;
        if (WEXITSTATUS(status) != 0 && !output)
            std::cerr << program << " said:\n" << said;
        return WEXITSTATUS(status);
    }
    std::string package_status()
    {
        std::string status;
        if (run({"/usr/bin/dpkg-query", "-W", "-f=${Status}", "dq7"}, &status) != 0)
            return "";
        return status;
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The program a desktop entry's Exec starts: its first word, unquoted as
    // the desktop entry format says.
    static std::string exec_program(const std::string& entry)
    {
        const size_t at = entry.find("\nExec=");
        if (at == std::string::npos)
            return "";
        const std::string line = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
        if (line.empty() || line[0] != '"')
            return line.substr(0, line.find(' '));
        std::string program;
        for (size_t i = 1; i < line.size() && line[i] != '"'; ++i)
            program += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
        return program;
    }

    std::string root, home, data_home;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(DebianPackage, InstalledGameSavesInThePlayersFolderAndRemovalLeavesOnlyTheRecords)
{
    ASSERT_EQ(run({"/usr/bin/apt-get", "install", "-y", fs::absolute(DQ7_DEB_PACKAGE).string()}), 0);
    ASSERT_EQ(package_status(), "install ok installed");
    std::string listed;
    ASSERT_EQ(run({"/usr/bin/dpkg-query", "-L", "dq7"}, &listed), 0);
    std::vector<std::string> files;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != "/." && !fs::is_directory(line))
            files.push_back(line);
    for (const char* expected : {"/usr/games/dq7", "/usr/lib/games/dq7/dq7", "/usr/lib/games/dq7/dq7-dialog",
                                        "/usr/share/applications/dq7.desktop", "/usr/share/man/man6/dq7.6.gz",
                                        "/usr/share/doc/dq7/copyright"})
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected << " is not in the package";

    // The menu entry's command, started from the root folder.
    const std::string program = exec_program(read_file("/usr/share/applications/dq7.desktop"));
    ASSERT_EQ(program, "/usr/games/dq7");
    game = game_start("/", {}, program);
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u) << "the installed game opened no window";
    wait_ms(300);
    type("2");
    type("debsave\r");
    type("100\r");
    type("AB\r");
    const std::string folder = data_home + "/dq7";
    const std::string save = folder + "/debsave";
    EXPECT_TRUE(eventually([&] { return fs::exists(save) && fs::file_size(save) == 135; }))
        << "no 135-byte record in $XDG_DATA_HOME/dq7";
    struct stat made{};
    ASSERT_EQ(stat(data_home.c_str(), &made), 0) << "XDG_DATA_HOME was not made";
    EXPECT_EQ(made.st_mode & 0777, 0700u) << "XDG_DATA_HOME is not the player's alone";
    ASSERT_EQ(stat(folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u) << "the records' folder is not the player's alone";
    EXPECT_FALSE(fs::exists("/usr/lib/games/dq7/debsave")) << "the record went beside the installed executable";
    EXPECT_FALSE(fs::exists("/debsave")) << "the record went where the game was started";

    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 10000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(run({"/usr/bin/apt-get", "remove", "-y", "dq7"}), 0);
    EXPECT_NE(package_status(), "install ok installed");
    for (const std::string& file : files)
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file << " is left after removal";
    for (const char* directory : {"/usr/lib/games/dq7", "/usr/share/doc/dq7"})
        EXPECT_FALSE(fs::exists(directory)) << directory << " is left after removal";
    EXPECT_EQ(fs::file_size(save), 135u) << "the record went with the package";
}
