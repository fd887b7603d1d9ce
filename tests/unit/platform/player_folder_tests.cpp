/*
 * Checks how the folder for a player's data is chosen and how it is made. The choice takes both
 * settings as arguments, so its table runs without touching the environment. The making runs
 * inside a fresh temporary folder, and the permissions are read back from the file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/platform/posix/player_folder.h"

TEST(PlayerFolder, XdgDataHomeWhenAbsoluteElseHomesLocalShare)
{
    struct folder_case {
        const char* xdg_data_home;
        const char* home;
        const char* folder;
    };
    // Null, empty and relative settings are passed over alike, and a slash at the end of the home
    // folder is not doubled.
    const folder_case cases[] = {
        {"/data/ann", "/home/ann", "/data/ann"},
        {nullptr, "/home/ann", "/home/ann/.local/share"},
        {"", "/home/ann", "/home/ann/.local/share"},
        {"data", "/home/ann", "/home/ann/.local/share"},  // relative: ignored
        {"~/data", "/home/ann/", "/home/ann/.local/share"},
        {nullptr, "home/ann", ""},  // no absolute folder anywhere
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xdg_data_home(c.xdg_data_home, c.home), c.folder)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

TEST(PlayerFolder, MissingFoldersAreMadePrivateAndPresentOnesLeftAsTheyAre)
{
    std::string root = ::testing::TempDir() + "player_folder_XXXXXX";
    // mkdtemp replaces the X's in place, so root holds the real name afterwards.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    // mkdtemp makes the folder with mode 0700, the very mode expected of new folders; 0755 makes a
    // wrongly changed root visible.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const std::string folder = root + "/.local/share/dq7";
    ASSERT_TRUE(make_private_folders(folder));
    for (const std::string& made : {root + "/.local", root + "/.local/share", folder}) {
        struct stat status{};
        ASSERT_EQ(stat(made.c_str(), &status), 0) << made;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << made;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    struct stat status{};
    ASSERT_EQ(stat(root.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u) << "a folder that was there changed";
    // Made already: still a folder; a file in the way is no folder.
    EXPECT_TRUE(make_private_folders(folder + "/"));
    // The innermost folder gives way to a plain file of the same name.
    std::filesystem::remove(folder);
    std::FILE* file = std::fopen(folder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(make_private_folders(folder));
    EXPECT_FALSE(make_private_folders("relative/dq7"));
    std::filesystem::remove_all(root);
}
