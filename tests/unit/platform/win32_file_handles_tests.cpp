// The Windows file handles: the system's own sharing modes and record
// locks, its errors mapped to the stream layer's result codes, and '/' in
// names.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "runtime/platform/file_handles.h"

// Holds a folder of its own per process and the handles a test has opened. Tests name files
// relative to that folder, and open adds the folder and records the handle for TearDown.
class Win32Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("dq7_win32_files." + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder / "sub");
    }
    void TearDown() override
    {
        // Handles are closed before the folder is removed, since Windows can refuse to delete a
        // file that is still open.
        for (int64_t handle : opened)
            platform_file_close(handle);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The name with '/' separators, as the program writes it.
    std::string name(const std::string& relative) const { return (folder / relative).generic_string(); }
    // Creates the file unless told otherwise. A negative result code is passed back and not
    // recorded, so only real handles are closed later.
    int64_t open(const std::string& relative, bool read, bool write, bool deny_read = false,
                 bool deny_write = false, bool create = true)
    {
        const int64_t handle = platform_file_open(name(relative).c_str(), read, write, deny_read, deny_write, create,
                                                  false);
        if (handle >= 0)
            opened.push_back(handle);
        return handle;
    }
    std::filesystem::path folder;
    std::vector<int64_t> opened;
};

TEST_F(Win32Files, FailedOpensGiveTheirResultCodes)
{
    struct open_case {
        std::string name;
        bool create;
        int64_t want;
    };
    const open_case cases[] = {
        {name("missing.dat"), false, STREAM_NOT_FOUND},
        {name("no_such_folder/save.dat"), true, STREAM_PATH_NOT_FOUND},
        {name("sub"), false, STREAM_ACCESS_DENIED},  // a folder
        {"NUL", false, STREAM_DEVICE_NOT_READY},     // a device, not a disk file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the platform directly because the names in the table are complete: the fixture's
        // open would put the folder in front of NUL and it would no longer be the plain device
        // name.
        EXPECT_EQ(platform_file_open(c.name.c_str(), true, false, false, false, c.create, false), c.want);
    }
}

TEST_F(Win32Files, WrittenBytesAreReadBackAtTheirOffsetThroughASlashedName)
{
    const int64_t out = open("sub/data.bin", false, true);
    ASSERT_GE(out, 0);
    EXPECT_EQ(platform_file_write(out, "0123456789", 10), 10);
    EXPECT_EQ(platform_file_size(out), 10);
    ASSERT_TRUE(std::filesystem::exists(folder / "sub" / "data.bin"));

    // The writing handle is still open here; this works because neither open denies anything to
    // the other.
    const int64_t in = open("sub/data.bin", true, false);
    ASSERT_GE(in, 0);
    char bytes[8] = {};
    // Seeking to 7 in a file of ten bytes leaves three, so a read of eight returns 3. The next
    // read returns 0, which is the end of the file and not an error code.
    EXPECT_EQ(platform_file_seek(in, 7), STREAM_OK);
    EXPECT_EQ(platform_file_read(in, bytes, 8), 3);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_EQ(platform_file_read(in, bytes, 8), 0) << "at the end";
    EXPECT_EQ(platform_file_read(out, bytes, 1), STREAM_ACCESS_DENIED) << "a handle opened for writing only";
}

TEST_F(Win32Files, DenialsKeepOutTheAccessTheyDenyOnly)
{
    ASSERT_GE(open("shared.dat", true, true, false, true), 0);  // denies writing
    // The first open itself writes; its denial applies to the opens that come after it.
    EXPECT_EQ(open("shared.dat", false, true), STREAM_ACCESS_DENIED);
    EXPECT_GE(open("shared.dat", true, false), 0);
    // An open that denies reading meets the readers already there.
    EXPECT_EQ(open("shared.dat", true, false, true, false), STREAM_ACCESS_DENIED);
}

TEST_F(Win32Files, LockedBytesAreRefusedToAnotherHandleUntilUnlocked)
{
    // Both handles belong to one process, so the test relies on Windows keeping a lock for the
    // handle that took it, not for the process.
    const int64_t first = open("locks.dat", true, true);
    const int64_t second = open("locks.dat", true, true);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_EQ(platform_file_write(first, "abcdefghij", 10), 10);

    EXPECT_EQ(platform_file_lock(first, 0, 4, true), STREAM_OK);
    EXPECT_EQ(platform_file_lock(second, 4, 4, true), STREAM_ACCESS_DENIED);
    // Byte 5 follows directly on the locked 0 to 4, so the ranges touch without overlapping. The
    // -1 stands for no upper end.
    EXPECT_EQ(platform_file_lock(second, 5, -1, true), STREAM_OK) << "the rest, to the end of the range";
    // Windows releases a range only as it was locked, so this names the same bytes, 0 to 4, as the
    // lock did.
    EXPECT_EQ(platform_file_lock(first, 0, 4, false), STREAM_OK);
    EXPECT_EQ(platform_file_lock(first, 0, 4, false), STREAM_ACCESS_DENIED) << "a range no longer locked";
    EXPECT_EQ(platform_file_lock(second, 4, 4, true), STREAM_OK);
}
