// The game's saves and loads on real files that fail: each failing statement
// shows its error with its line, Continue goes on with the next statement
// of the game, and no file but the save file is touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "tests/integration/headless.h"
#include "tests/test_directory.h"

void game_program_body();

using ::testing::ElementsAreArray;

namespace {

std::string box(int number, int line, const std::string& text, const char* answer = "Yes")
{
    return "box Unhandled Error #" + std::to_string(number) + "|Line:" + std::to_string(line) + "/" + text +
           "/Continue?|4100 -> " + answer;
}

// The boxes of a new record whose OPEN at line 36 failed: each PUT of the
// save (37 to 44) then meets a file number that is not open.
std::vector<std::string> failed_open_then_puts(int number, const std::string& text)
{
    std::vector<std::string> boxes{box(number, 36, text)};
    for (int line = 37; line <= 44; ++line)
        boxes.push_back(box(52, line, "Bad file name or number"));
    return boxes;
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save file as the game writes it, with recognisable bytes everywhere.
std::string record_bytes()
{
    std::string bytes(135, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// Permission cases run as an unprivileged user: root ignores file modes.
// Called in the child before the runtime's threads start, so they all run
// as that user.
void become_unprivileged()
{
    if (geteuid() != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        std::_Exit(98);
}

// A full disk: a small tmpfs over `directory`, filled up, seen only by this
// process and its threads (a private mount namespace, which needs root).
bool full_disk_make(const std::string& directory)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    const int fd = open((directory + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    close(fd);
    return true;
}

bool full_disk_possible(const std::string& directory)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(full_disk_make(directory) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A new record saved as `path` with cash 5; the dialogs are answered Yes
// `yes_answers` times, and the next one, answered No, ends the run.
// With `closed_at`, the window is closed once that text shows.
void new_record_run(const std::string& path, size_t yes_answers, void (*before)() = nullptr,
                    message_box_responder_fn responder = nullptr, const char* closed_at = nullptr)
{
    if (before)
        before();
    responder_script(std::vector<int32_t>(yes_answers, ANSWER_YES));
    headless_start(game_program_body, responder);
    log_seen("2 - new save play data");
    type_keys("2" + path + "\r5\r");
    if (closed_at) {
        log_seen(closed_at);
        window_close_requested();
    }
    headless_wait_for_exit();
}

class FileFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenario_log_reset();
        folder = test_directory() + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::all);
        // A file beside the save file that no failure may touch.
        std::ofstream(folder + "/other.dat", std::ios::binary) << "other";
    }
    void TearDown() override
    {
        EXPECT_EQ(read_bytes(folder + "/other.dat"), "other");
        std::filesystem::remove_all(folder);
    }
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> lines = scenario_log_lines();
        std::erase_if(lines, [](const std::string& line) { return line.rfind("box ", 0) != 0; });
        return lines;
    }
    std::string folder;
};

}  // namespace

TEST_F(FileFaults, ANameThatIsADirectoryIsRefusedAtEachOpen)
{
    const std::string save = folder + "/a_folder";
    std::filesystem::create_directory(save);
    EXPECT_PROCESS_EXIT(new_record_run(save, 9), 0, "");
    std::vector<std::string> expected = failed_open_then_puts(70, "Permission denied");
    expected.push_back(box(70, 49, "Permission denied", "No"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_TRUE(std::filesystem::is_empty(save));
}

TEST_F(FileFaults, AMissingDirectoryIsPathNotFoundAndIsNotMade)
{
    const std::string save = folder + "/missing/save.dat";
    EXPECT_PROCESS_EXIT(new_record_run(save, 9), 0, "");
    std::vector<std::string> expected = failed_open_then_puts(76, "Path not found");
    expected.push_back(box(76, 49, "Path not found", "No"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

TEST_F(FileFaults, AFileWithoutWritePermissionRefusesEveryPut)
{
    const std::string save = folder + "/read_only.dat";
    std::ofstream(save, std::ios::binary) << record_bytes();
    std::filesystem::permissions(save, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // OPEN falls back to reading; every PUT of the new record is refused,
    // then the name screen's save opens again and its first PUT is refused.
    EXPECT_PROCESS_EXIT(new_record_run(save, 8, become_unprivileged), 0, "");
    std::vector<std::string> expected;
    for (int line = 37; line <= 44; ++line)
        expected.push_back(box(75, line, "Path/File access error"));
    expected.push_back(box(75, 72, "Path/File access error", "No"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_EQ(read_bytes(save), record_bytes());
}

// Waits until the file's cash field (offset 131) reads 0; false after 10 s.
static bool cash_zero_seen(int fd)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        char cash[4] = {1};
        if (pread(fd, cash, 4, 131) == 4 && std::memcmp(cash, "\0\0\0\0", 4) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

static void load_run(const std::string& path, size_t yes_answers)
{
    // Kept from before the privileges go, to see the save land.
    const int watch = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    become_unprivileged();
    responder_script(std::vector<int32_t>(yes_answers, ANSWER_YES));
    headless_start(game_program_body);
    log_seen("2 - new save play data");
    type_keys("1" + path + "\r");
    log_seen("total cash: 0 $");
    type_keys("g");
    scenario_log(cash_zero_seen(watch) ? "saved" : "not saved");
    window_close_requested();
    headless_wait_for_exit();
}

TEST_F(FileFaults, AFileWithoutReadPermissionRefusesEveryGetOfTheLoad)
{
    const std::string save = folder + "/write_only.dat";
    std::ofstream(save, std::ios::binary) << record_bytes();
    std::filesystem::permissions(save, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write);
    // OPEN falls back to writing; the 28 GETs of the load are refused and
    // the values stay 0, which "g" then saves into the file.
    EXPECT_PROCESS_EXIT(load_run(save, 28), 0, "");
    std::vector<std::string> expected;
    for (int line = 156; line <= 183; ++line)
        expected.push_back(box(75, line, "Path/File access error"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_THAT(scenario_log_lines(), ::testing::Contains("saved"));
    std::string written = record_bytes();
    written.replace(3, 108, std::string(108, '\0'));
    written.replace(131, 4, std::string(4, '\0'));
    EXPECT_EQ(read_bytes(save), written);
}

static std::string full_disk_folder;

static void full_disk_before()
{
    if (!full_disk_make(full_disk_folder))
        std::_Exit(97);
}

TEST_F(FileFaults, AFullDiskRefusesEveryPutOfTheSave)
{
    full_disk_folder = folder + "/disk";
    std::filesystem::create_directory(full_disk_folder);
    if (!full_disk_possible(full_disk_folder))
        GTEST_SKIP() << "no private mount namespace for a small tmpfs (needs root)";
    // The OPEN makes an empty file (an inode is left); no PUT finds a block.
    EXPECT_PROCESS_EXIT(new_record_run(full_disk_folder + "/save.dat", 8, full_disk_before), 0, "");
    std::vector<std::string> expected;
    for (int line = 37; line <= 44; ++line)
        expected.push_back(box(75, line, "Path/File access error"));
    expected.push_back(box(75, 72, "Path/File access error", "No"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_TRUE(std::filesystem::is_empty(full_disk_folder)) << "the tmpfs was this test's child's alone";
}

static std::string deleted_save;

// Deletes the save file while the save that has it open waits on its first
// dialog, then answers as scripted.
static int32_t delete_then_answer(const char* text, const char* caption, uint32_t style)
{
    static bool deleted = false;
    if (!deleted) {
        deleted = true;
        scenario_log(std::remove(deleted_save.c_str()) == 0 ? "deleted" : "not deleted");
    }
    return scripted_responder(text, caption, style);
}

static void deleted_run()
{
    new_record_run(deleted_save, 8, become_unprivileged, delete_then_answer,
                   "enter your username (up to 20 characters):");
}

TEST_F(FileFaults, AFileDeletedBetweenTwoStatementsOfASaveIsMadeAfreshByTheNextSave)
{
    deleted_save = folder + "/deleted.dat";
    std::ofstream(deleted_save, std::ios::binary) << record_bytes();
    std::filesystem::permissions(deleted_save, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    // The read-only file's first PUT fails; while its dialog is open the
    // file is deleted. The open stream keeps the deleted file: the other
    // PUTs still fail as before, and the name screen's save makes a new
    // file and writes its twenty codes without an error.
    EXPECT_PROCESS_EXIT(
        {
            deleted_run();
        },
        0, "");
    std::vector<std::string> expected;
    for (int line = 37; line <= 44; ++line)
        expected.push_back(box(75, line, "Path/File access error"));
    EXPECT_THAT(boxes(), ElementsAreArray(expected));
    EXPECT_THAT(scenario_log_lines(), ::testing::ElementsAre("seen: 2 - new save play data", "deleted",
                                                             ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                                                             ::testing::_, ::testing::_, ::testing::_, ::testing::_,
                                                             "seen: enter your username (up to 20 characters):"));
    const std::string remade = read_bytes(deleted_save);
    ASSERT_EQ(remade.size(), 83u) << "three bytes, then twenty codes";
    float first_code = 0;
    std::memcpy(&first_code, remade.data() + 3, 4);
    EXPECT_EQ(first_code, 32.0f);
}
