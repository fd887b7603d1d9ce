// The file layer's sharing modes and byte-range locks between the runtime's
// own opens of one file, and its result codes, through the platform calls
// alone: the same answers whether the system keeps the locks (Linux) or
// the layer keeps them itself (WebAssembly).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/file_handles.h"

// Each test process works in a folder named after its process id, so processes running at once do
// not meet. A successful open is recorded in opened for TearDown to close, so a test that closes a
// handle itself must also take it out of the list.
class FileSharing : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override
    {
        for (int64_t handle : opened)
            platform_file_close(handle);
        // The overload with an error code does not throw when the folder cannot be removed.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string in_folder(const std::string& name) const { return (folder / name).string(); }
    // Creates the file when it is missing. A negative result is a result code, returned without
    // being recorded.
    int64_t open(bool read, bool write, bool deny_read = false, bool deny_write = false)
    {
        const int64_t handle = platform_file_open(path.c_str(), read, write, deny_read, deny_write, true, false);
        if (handle >= 0)
            opened.push_back(handle);
        return handle;
    }
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dq7_file_sharing." + std::to_string(getpid()));
    // Its initialiser reads folder, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    std::string path = in_folder("shared.dat");
    std::vector<int64_t> opened;
};

TEST_F(FileSharing, AnOpensAccessMeetsAnothersDenialBothWays)
{
    ASSERT_GE(open(true, true, false, true), 0) << "reads and writes, denies writing";
    EXPECT_EQ(open(true, true), STREAM_ACCESS_DENIED) << "writing is denied";
    EXPECT_EQ(open(false, true), STREAM_ACCESS_DENIED) << "so is writing alone";
    const int64_t reader = open(true, false);
    EXPECT_GE(reader, 0) << "reading is not denied";
    // The first open would allow this one to read; it fails because it would deny reading to
    // handles that already have it.
    EXPECT_EQ(open(true, false, true, false), STREAM_ACCESS_DENIED) << "denying reading while others read";
    platform_file_close(opened.front());
    opened.erase(opened.begin());
    EXPECT_GE(open(true, true), 0) << "the denial went with its close";
}

TEST_F(FileSharing, ByteRangeLocksKeepOutOtherOpensUntilReleased)
{
    const int64_t first = open(true, true), second = open(true, true), reader = open(true, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(reader, 0);
    // Both ends of a range are included: 10 to 19 overlaps 15 to 30 but not 20 to 30. The file is
    // empty throughout, so these locks cover bytes that have not been written.
    EXPECT_EQ(platform_file_lock(first, 10, 19, true), STREAM_OK);
    EXPECT_EQ(platform_file_lock(second, 15, 30, true), STREAM_ACCESS_DENIED) << "overlapping bytes";
    EXPECT_EQ(platform_file_lock(second, 20, 30, true), STREAM_OK) << "the bytes beside them";
    EXPECT_EQ(platform_file_lock(reader, 0, 9, true), STREAM_OK) << "a reader's lock beside both";
    EXPECT_EQ(platform_file_lock(reader, 25, 25, true), STREAM_ACCESS_DENIED) << "a reader's lock meets a writer's";
    // Releasing part of a range splits it: 10 to 14 become free and 15 to 19 stay locked.
    EXPECT_EQ(platform_file_lock(first, 10, 14, false), STREAM_OK);
    EXPECT_EQ(platform_file_lock(second, 10, 14, true), STREAM_OK) << "the released half is free";
    EXPECT_EQ(platform_file_lock(second, 15, 15, true), STREAM_ACCESS_DENIED) << "the other half is still held";
    // A last byte of -1 leaves the range without an end, so it reaches byte 1000000 as well.
    EXPECT_EQ(platform_file_lock(first, 40, -1, true), STREAM_OK) << "to the end";
    EXPECT_EQ(platform_file_lock(second, 1000000, 1000000, true), STREAM_ACCESS_DENIED);
}

TEST_F(FileSharing, FailedOpensGiveTheirResultCodes)
{
    EXPECT_EQ(platform_file_open(in_folder("missing.dat").c_str(), true, false, false, false, false, false),
              STREAM_NOT_FOUND);
    // Asking for creation makes a missing file, not the missing folder above it.
    EXPECT_EQ(platform_file_open(in_folder("no_such_folder/save.dat").c_str(), true, true, false, false, true, false),
              STREAM_PATH_NOT_FOUND);
    EXPECT_EQ(platform_file_open(folder.string().c_str(), true, false, false, false, false, false),
              STREAM_ACCESS_DENIED) << "a folder";
}
