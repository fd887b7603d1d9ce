// Files by number on real files in a temporary directory.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "runtime/files/file_table.h"
#include "runtime/files/get_put.h"
#include "runtime/files/stream_layer.h"
#include "tests/unit/strings/string_fixture.h"

// Gives each test an empty directory and the string runtime that file names are made with. Tests
// open files by number through the runtime, then compare its error code, its stream entry and the
// bytes on disk, which are read back without the runtime. Checks that need another user or a time
// limit run in a forked child and answer with a bool, because a failed expectation recorded in the
// child would never reach the parent's results.
class Files : public StringRuntime {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the string runtime is there for as
        // long as files are open.
        StringRuntime::SetUp();
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the X's.
        char pattern[] = "/tmp/dq7_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // Readable and writable by the unprivileged user the permission
        // cases run as.
        chmod(directory.c_str(), 0777);
    }
    void TearDown() override
    {
        // An error left by the test is dropped first, then a close with number 0 and false closes
        // every open file, so that the next test finds all numbers free and no file is open when
        // the directory goes.
        new_error = 0;
        file_close(0, false);
        std::string command = "rm -rf '" + directory + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << directory;
        StringRuntime::TearDown();
    }

    std::string path(const std::string& name) const { return directory + "/" + name; }
    string_descriptor* name(const std::string& file) const { return literal(path(file)); }

    void write_file(const std::string& file, const std::string& bytes, mode_t mode = 0666) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // before the mode changes. That order lets a file end up read-only or without any access,
        // and chmod, unlike creation, is not narrowed by the umask.
        std::ofstream(path(file), std::ios::binary) << bytes;
        chmod(path(file).c_str(), mode);
    }
    std::string read_file(const std::string& file) const
    {
        // A file that is missing reads as an empty string too, so an empty result alone does not
        // prove that the file exists.
        std::ifstream in(path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& file) const { return access(path(file).c_str(), F_OK) == 0; }

    static void open_file(const string_descriptor* file, int32_t mode, int32_t number, int32_t access = ACCESS_CLAUSE_NONE,
                          int32_t lock = LOCK_CLAUSE_NONE)
    {
        // The last two arguments are the record length and whether one was given; false leaves the
        // 0 unused.
        file_open(file, mode, access, lock, number, 0, false);
    }
    static uint32_t error_and_clear()
    {
        // The error stays set until it is cleared, so each check takes it away to keep the next
        // one from seeing it again.
        uint32_t error = new_error;
        new_error = 0;
        return error;
    }
    // Goes from the file number to the stream's index and from there to its entry, so the number
    // has to be open.
    static stream_entry* stream_of(int32_t number) { return stream_at(file_number_stream(number)); }

    // Runs the check as an unprivileged user, since root ignores file modes:
    // the refusals below must be the system's own.
    static bool as_unprivileged(const std::function<bool()>& check)
    {
        if (geteuid() != 0)
            return check();
        pid_t child = fork();
        if (child == 0) {
            // The order matters: groups and group ids go first, because once the user id is given
            // up the process may no longer change them. The child leaves through _exit, which
            // skips the parent's exit handlers and its TearDown, so the directory stays.
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0)
                _exit(2);
            _exit(check() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Runs the check in a child process that is ended after `seconds`: an
    // OPEN that blocks fails the check instead of hanging the tests.
    static bool within_seconds(unsigned seconds, const std::function<bool()>& check)
    {
        pid_t child = fork();
        if (child == 0) {
            // The alarm's signal ends the child by default. WIFEXITED is then false, so a blocked
            // check counts as failed. Files opened in the child do not change the parent's table,
            // so a number can be used again in the next check.
            alarm(seconds);
            _exit(check() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The descriptors this process has open.
    static int open_descriptors()
    {
        // The count includes the descriptor that the listing itself holds open. It is there in
        // each call, so two counts can be compared, but one alone is too high by one.
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++count;
        return count;
    }

    // The descriptor open on the named file, or -1.
    int descriptor_of(const std::string& file) const
    {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // The error code form keeps an entry that cannot be read from throwing; it gives an
            // empty path, which matches no file.
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) == path(file))
                return std::stoi(entry.path().filename().string());
        }
        return -1;
    }

    std::string directory;
};

TEST_F(Files, CreationRulesByMode)
{
    open_file(name("binary.dat"), MODE_BINARY, 1);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_TRUE(exists("binary.dat"));
    EXPECT_EQ(read_file("binary.dat"), "");

    // INPUT is the mode that needs the file to be there: it fails with 53 and creates nothing,
    // where BINARY above and OUTPUT below make the file.
    open_file(name("missing.txt"), MODE_INPUT, 2);
    EXPECT_EQ(error_and_clear(), 53u);
    EXPECT_FALSE(exists("missing.txt"));
    EXPECT_EQ(file_number_state(2), FILE_NUMBER_FREE) << "a failed OPEN leaves the number free";

    write_file("old.txt", "old contents");
    open_file(name("old.txt"), MODE_OUTPUT, 3);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(read_file("old.txt"), "") << "OUTPUT empties an existing file";
    open_file(name("new.txt"), MODE_OUTPUT, 4);
    EXPECT_TRUE(exists("new.txt"));

    // Number 5 serves all the refused opens that follow. That works only because each failure
    // leaves it free; otherwise the next open would report 55, the number in use, instead of its
    // own error.
    open_file(name("no/such/dir/file"), MODE_BINARY, 5);
    EXPECT_EQ(error_and_clear(), 76u);
    open_file(literal(directory), MODE_BINARY, 5);
    EXPECT_EQ(error_and_clear(), 70u) << "a directory is refused";
    open_file(literal("COM256:"), MODE_BINARY, 5);
    EXPECT_EQ(error_and_clear(), 64u) << "a malformed serial-device name";
    open_file(literal("COM1:"), MODE_BINARY, 5);
    EXPECT_EQ(error_and_clear(), 68u) << "a serial device that cannot be set up";
}

TEST_F(Files, AFailedOpenLeavesItsNumberFreeAndClosesWhatItOpened)
{
    write_file("text.txt", "abc");
    const int before = open_descriptors();
    // An INPUT open reads the first byte to look for an end-of-file mark. With write-only access
    // the file opens but that read fails, so a descriptor already exists when the error is raised
    // and has to be closed again.
    open_file(name("text.txt"), MODE_INPUT, 1, ACCESS_CLAUSE_WRITE_ONLY);
    EXPECT_EQ(error_and_clear(), 75u) << "the first byte cannot be read";
    EXPECT_EQ(file_number_state(1), FILE_NUMBER_FREE);
    EXPECT_EQ(open_descriptors(), before);
    open_file(name("text.txt"), MODE_INPUT, 1);
    EXPECT_EQ(error_and_clear(), 0u) << "the number can be opened again";
}

TEST_F(Files, FileNumbersBeyondTheLargestAreRefusedWithoutGrowingTheTable)
{
    open_file(name("far.dat"), MODE_BINARY, 2000000000);
    EXPECT_EQ(error_and_clear(), 52u);
    EXPECT_FALSE(exists("far.dat"));
    EXPECT_EQ(file_number_state(2000000000), FILE_NUMBER_INVALID);
    // The refused number left no trace in the table: the lowest number is still the next free one.
    EXPECT_EQ(free_file_number(), 1);
    byte_span span;
    uint32_t value = 0;
    file_get(2000000000, 1, byte_span_make(&value, 4, &span), true);
    EXPECT_EQ(error_and_clear(), 52u);
    file_close(2000000000, true);
    EXPECT_EQ(error_and_clear(), 0u) << "CLOSE of a number not open is ignored";
    // The limit itself is a valid number; only numbers above it are refused.
    open_file(name("last.dat"), MODE_BINARY, FILE_NUMBER_MAX);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(file_number_state(FILE_NUMBER_MAX), FILE_NUMBER_IN_USE);
}

TEST_F(Files, CloseRaisesTheErrorOfClosingItsDescriptor)
{
    open_file(name("gone.dat"), MODE_BINARY, 1);
    ASSERT_EQ(error_and_clear(), 0u);
    // Closed behind the runtime's back, the descriptor's own close fails,
    // as a write the system delayed to the close would.
    const int fd = descriptor_of("gone.dat");
    // Stops the test before close is called with -1 and the check below looks at an ordinary,
    // successful close.
    ASSERT_GE(fd, 0);
    close(fd);
    file_close(1, true);
    EXPECT_EQ(error_and_clear(), 75u);
    EXPECT_EQ(file_number_state(1), FILE_NUMBER_FREE) << "the number is free all the same";
}

TEST_F(Files, NamesOfPipesAndDevicesAreRefusedLikeADeviceWithoutBlocking)
{
    // Opening a pipe for reading normally waits until some process opens it for writing, and
    // nobody does here. Each mode therefore runs under a time limit, and the check covers both the
    // error and the number left free.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0666), 0);
    for (int32_t mode : {MODE_INPUT, MODE_BINARY, MODE_OUTPUT}) {
        EXPECT_TRUE(within_seconds(5, [&] {
            open_file(name("pipe"), mode, 1);
            return new_error == 68 && file_number_state(1) == FILE_NUMBER_FREE;
        })) << "mode " << mode;
    }
    open_file(literal("/dev/null"), MODE_BINARY, 1);
    EXPECT_EQ(error_and_clear(), 68u);
    EXPECT_EQ(file_number_state(1), FILE_NUMBER_FREE);
}

TEST_F(Files, BinaryOpenFallsBackToReadOnlyForAReadOnlyFile)
{
    write_file("locked.dat", "abcd", 0444);
    EXPECT_TRUE(as_unprivileged([&] {
        open_file(name("locked.dat"), MODE_BINARY, 1);
        // The open itself succeeds without an error; the fallback shows only in the stream, which
        // can be read but not written. A PUT fails later, with 75.
        if (new_error || !stream_of(1)->readable || stream_of(1)->writable)
            return false;
        float value = 0;
        byte_span span;
        file_get(1, 1, byte_span_make(&value, 4, &span), true);
        if (new_error || std::memcmp(&value, "abcd", 4) != 0)
            return false;
        // The span still describes value, so the four bytes just read are the ones offered for
        // writing.
        file_put(1, 1, &span, true);
        return new_error == 75;
    }));
    // A refusal the fallback cannot help: no access at all.
    write_file("secret.dat", "x", 0000);
    EXPECT_TRUE(as_unprivileged([&] {
        open_file(name("secret.dat"), MODE_BINARY, 1);
        return new_error == 70;
    }));
    // With an ACCESS clause there is no fallback.
    EXPECT_TRUE(as_unprivileged([&] {
        open_file(name("locked.dat"), MODE_BINARY, 1, ACCESS_CLAUSE_READ_WRITE);
        return new_error == 70;
    }));
}

// A name typed with letters beyond ASCII names its file as the player's
// other programs show it; a record an earlier version saved under the
// Latin-1 bytes of the same typed name is still the one that name opens.
TEST_F(Files, TypedNamesAreUtf8AndStillFindWhatAnEarlierVersionSaved)
{
    // The float only carries four characters to PUT. Copying the bytes in and out, instead of
    // converting, lets the file be compared as plain text.
    auto put_text = [](int32_t number, const char* four) {
        float value;
        std::memcpy(&value, four, 4);
        byte_span span;
        file_put(number, 1, byte_span_make(&value, 4, &span), true);
    };
    auto got_text = [](int32_t number) {
        float value = 0;
        byte_span span;
        file_get(number, 1, byte_span_make(&value, 4, &span), true);
        return std::string(reinterpret_cast<const char*>(&value), 4);
    };
    // The name is given in the runtime's code page, where 0x81 is ü. The same letter is C3 BC in
    // UTF-8 and FC in Latin-1, and the test tells the three possible files apart by these bytes.
    open_file(name("m\x81ller"), MODE_BINARY, 1);
    put_text(1, "new!");
    file_close(1, true);
    ASSERT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(read_file("m\xC3\xBCller"), "new!") << "müller in UTF-8";
    EXPECT_FALSE(exists("m\x81ller")) << "not the code-page byte";
    EXPECT_FALSE(exists("m\xFCller"));

    write_file("J\xFCrgen", "old!");
    open_file(name("J\x81rgen"), MODE_BINARY, 2);
    EXPECT_EQ(got_text(2), "old!") << "the earlier version's Jürgen";
    // Writing goes to the Latin-1 file that was found, so a later open by the same typed name
    // meets the new bytes and no second file appears beside it.
    put_text(2, "kept");
    file_close(2, true);
    ASSERT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(read_file("J\xFCrgen"), "kept");
    EXPECT_FALSE(exists("J\xC3\xBCrgen")) << "the record stays in the file it was found in";

    // Where both are there, the UTF-8 name is the player's file.
    write_file("Z\xC3\xBC", "utf8");
    write_file("Z\xFC", "old!");
    open_file(name("Z\x81"), MODE_BINARY, 3);
    EXPECT_EQ(got_text(3), "utf8");
    file_close(3, true);
    EXPECT_EQ(error_and_clear(), 0u);
}

TEST_F(Files, FileNumbersSerialsAndFreefile)
{
    open_file(name("a"), MODE_BINARY, 1);
    const uint64_t first_serial = stream_of(1)->serial;
    open_file(name("b"), MODE_BINARY, 1);
    EXPECT_EQ(error_and_clear(), 55u);
    file_close(1, true);
    open_file(name("a"), MODE_BINARY, 1);
    EXPECT_EQ(error_and_clear(), 0u);
    // The number is the same in both openings, so only the serial tells the second from the first.
    EXPECT_GT(stream_of(1)->serial, first_serial);

    open_file(name("c"), MODE_BINARY, 3);
    // The lowest gap is given, not the number after the highest: with 1 and 3 open it is 2, and
    // once 2 is taken it is 4.
    EXPECT_EQ(free_file_number(), 2);
    open_file(name("d"), MODE_BINARY, 2);
    EXPECT_EQ(free_file_number(), 4);
    file_close(7, true);
    EXPECT_EQ(error_and_clear(), 0u) << "closing a number never opened is no error";
    file_close(0, false);
    EXPECT_EQ(free_file_number(), 1);

    open_file(name("e"), MODE_BINARY, 0);
    EXPECT_EQ(error_and_clear(), 52u);
    // A given length of 0 is refused with 5, while -1 stands for the default of 128. The refusal
    // leaves number 1 free for the second open.
    file_open(name("e"), MODE_RANDOM, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, 0, true);
    EXPECT_EQ(error_and_clear(), 5u);
    file_open(name("e"), MODE_RANDOM, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, -1, true);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(stream_of(1)->record_length, 128);
}

TEST_F(Files, ShortFormLettersAndAppendAndInputStarts)
{
    write_file("ten.txt", "0123456789");
    // Append starts at the end of the ten bytes, at offset 10, and the stream records it as
    // OUTPUT, so the mode alone does not tell the two apart.
    file_open_by_letter(literal("a"), 1, name("ten.txt"), 0, false);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(stream_tell(file_number_stream(1)), 10);
    EXPECT_EQ(stream_of(1)->mode, MODE_OUTPUT);
    file_open_by_letter(literal("X"), 2, name("ten.txt"), 0, false);
    EXPECT_EQ(error_and_clear(), 54u);
    file_open_by_letter(literal(""), 2, name("ten.txt"), 0, false);
    EXPECT_EQ(error_and_clear(), 54u);

    // The first byte, 0x1A, marks the end of a text file. The open notices it and sets the flag,
    // yet leaves the position at 0. The stream keeps the flag as 1, while the EOF function answers
    // -1, BASIC's true.
    write_file("eof.txt", "\x1A rest");
    open_file(name("eof.txt"), MODE_INPUT, 3);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(stream_of(3)->at_eof, 1);
    EXPECT_EQ(stream_tell(file_number_stream(3)), 0);
    EXPECT_EQ(file_eof(3), -1);
    byte_span span;
    float value;
    file_get(3, 1, byte_span_make(&value, 4, &span), true);
    EXPECT_EQ(error_and_clear(), 54u) << "GET from an INPUT file";
}

TEST_F(Files, GetPastTheEndReadsZerosAndPutExtendsTheFile)
{
    open_file(name("save.dat"), MODE_BINARY, 1);
    float x = 123;
    byte_span span;
    // Positions in BINARY mode count from 1, so 4 means offset 3 of an empty file. The 123 put in
    // x beforehand shows that the zeros are really written to it.
    file_get(1, 4, byte_span_make(&x, 4, &span), true);
    EXPECT_EQ(error_and_clear(), 0u) << "reading past the end is no error";
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(file_eof(1), -1);
    x = 2.5f;
    // Position 8 is offset 7, and four bytes from there make a file of 11. The seven bytes never
    // written read as zeros. SEEK then gives the next position, 12, while LOC gives the last one,
    // 11.
    file_put(1, 8, &span, true);
    EXPECT_EQ(error_and_clear(), 0u);
    const std::string bytes = read_file("save.dat");
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes.substr(0, 7), std::string(7, '\0'));
    float back;
    std::memcpy(&back, bytes.data() + 7, 4);
    EXPECT_EQ(back, 2.5f);
    EXPECT_EQ(file_seek_function(1), 12) << "the position follows the bytes written";
    EXPECT_EQ(file_loc(1), 11);
    EXPECT_EQ(file_lof(1), 11);

    // Without a position: the current one.
    file_seek_statement(1, 8);
    x = 0;
    // The last argument says whether a position was given. With false the 0 is ignored and reading
    // goes on from the SEEK; with true the same 0 is a bad position and raises 63.
    file_get(1, 0, &span, false);
    EXPECT_EQ(x, 2.5f);
    file_get(1, 0, &span, true);
    EXPECT_EQ(error_and_clear(), 63u);
    file_get(9, 1, &span, true);
    EXPECT_EQ(error_and_clear(), 52u);
}

TEST_F(Files, ShortReadFillsZerosAndAFullReadClearsEndOfFile)
{
    write_file("three.bin", "\x11\x22\x33");
    open_file(name("three.bin"), MODE_BINARY, 1);
    // All bits start set so that the filled zeros can be seen. Position 2 gives the bytes 22 and
    // 33, then two zeros, which a little-endian machine reads as 0x00003322.
    uint32_t value = 0xFFFFFFFF;
    byte_span span;
    file_get(1, 2, byte_span_make(&value, 4, &span), true);
    EXPECT_EQ(value, 0x3322u);
    EXPECT_EQ(stream_bytes_read(), 2);
    EXPECT_EQ(stream_of(1)->at_eof, 1);
    EXPECT_EQ(stream_tell(file_number_stream(1)), 3);
    uint8_t one = 0;
    file_get(1, 1, byte_span_make(&one, 1, &span), true);
    EXPECT_EQ(one, 0x11);
    EXPECT_EQ(stream_of(1)->at_eof, 0);
}

TEST_F(Files, RandomRecordArithmetic)
{
    file_open(name("records.dat"), MODE_RANDOM, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, 10, true);
    uint32_t value = 0xAABBCCDD;
    byte_span span;
    // Record 3 of length 10 starts at (3 - 1) * 10 = 20, and four bytes end the file at 24. The
    // position still moves on by a whole record, to 30, so it lies past the end of the file.
    file_put(1, 3, byte_span_make(&value, 4, &span), true);
    EXPECT_EQ(error_and_clear(), 0u);
    EXPECT_EQ(read_file("records.dat").size(), 24u);
    EXPECT_EQ(stream_tell(file_number_stream(1)), 30) << "the next record starts at offset 30";
    EXPECT_EQ(file_loc(1), 4);
    uint8_t too_long[11];
    file_put(1, 1, byte_span_make(too_long, 11, &span), true);
    EXPECT_EQ(error_and_clear(), 59u);
}

TEST_F(Files, RecordNumbersWhoseOffsetPassesTheSixtyFourBitRangeAreBad)
{
    // With 128-byte records, 2^57 + 1 gives 2^57 * 2^7 = 2^64, which would wrap to offset 0 and
    // hit the first record. 2^56 + 1 gives 2^63, one more than a signed 64-bit offset can hold.
    file_open(name("far.dat"), MODE_RANDOM, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, 128, true);
    uint32_t value = 0xAABBCCDD;
    byte_span span;
    byte_span_make(&value, 4, &span);
    // Record 2^57 + 1 starts 2^64 bytes in; 2^56 + 1 at exactly 2^63.
    for (int64_t record : {(int64_t{1} << 57) + 1, (int64_t{1} << 56) + 1, INT64_MAX}) {
        file_put(1, record, &span, true);
        EXPECT_EQ(error_and_clear(), 63u) << "PUT " << record;
        file_get(1, record, &span, true);
        EXPECT_EQ(error_and_clear(), 63u) << "GET " << record;
        file_seek_statement(1, record);
        EXPECT_EQ(error_and_clear(), 63u) << "SEEK " << record;
    }
    // A refused request has no side effects: GET leaves the variable alone, PUT writes nothing and
    // SEEK does not move the position.
    EXPECT_EQ(value, 0xAABBCCDDu);
    EXPECT_EQ(read_file("far.dat"), "");
    EXPECT_EQ(stream_tell(file_number_stream(1)), 0);
}

TEST_F(Files, SharingLocksRefuseConflictingOpens)
{
    // Locks are checked both ways. Number 1 denies writing, so a later open that wants to write is
    // refused; number 3 asks to deny reading, which fails because earlier opens already read.
    open_file(name("shared.dat"), MODE_BINARY, 1, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_WRITE);
    EXPECT_EQ(error_and_clear(), 0u);
    open_file(name("shared.dat"), MODE_BINARY, 2, ACCESS_CLAUSE_READ_WRITE);
    EXPECT_EQ(error_and_clear(), 70u) << "writing is denied to others";
    open_file(name("shared.dat"), MODE_BINARY, 2, ACCESS_CLAUSE_READ_ONLY);
    EXPECT_EQ(error_and_clear(), 0u) << "reading is not";
    open_file(name("shared.dat"), MODE_BINARY, 3, ACCESS_CLAUSE_READ_ONLY, LOCK_CLAUSE_READ);
    EXPECT_EQ(error_and_clear(), 70u) << "denying reading while another reads";
}

TEST_F(Files, StreamLayerResultCodes)
{
    write_file("ten.bin", "0123456789");
    const int32_t index = stream_open(name("ten.bin"), ACCESS_READ, 0, CREATE_NEVER);
    ASSERT_GE(index, 0);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Stream offsets count from 0, unlike the positions of GET. One byte is left at offset 9, so
    // the read reports the end, fills the other three bytes with zeros and stops at 10. The
    // expected string needs its length given because of those zeros.
    EXPECT_EQ(stream_read(index, 9, buffer, 4), STREAM_END_OF_FILE);
    EXPECT_EQ(std::string(buffer, 4), std::string("9\0\0\0", 4));
    EXPECT_EQ(stream_tell(index), 10);
    EXPECT_EQ(stream_eof_flag(index), 1);
    EXPECT_EQ(stream_at_end(index), 1);
    // A read that gets all its bytes clears the flag again, so the flag describes the last read
    // and not the file.
    EXPECT_EQ(stream_read(index, 0, buffer, 4), STREAM_OK);
    EXPECT_EQ(stream_eof_flag(index), 0);
    EXPECT_EQ(stream_write(index, 0, "z", 1), STREAM_NOT_ALLOWED);
    EXPECT_EQ(stream_seek(index, -5), STREAM_BAD_ARGUMENT);
    EXPECT_EQ(stream_read(index, 0, buffer, -1), STREAM_BAD_ARGUMENT);
    EXPECT_EQ(stream_lock(index, -3, 5), STREAM_BAD_ARGUMENT);
    // The unlock names the same range as the lock it undoes.
    EXPECT_EQ(stream_lock(index, 0, 4), STREAM_OK);
    EXPECT_EQ(stream_unlock(index, 0, 4), STREAM_OK);
    EXPECT_EQ(stream_close(index), STREAM_OK);
    // Closing already gave the index back, so both a release and a read through it are refused
    // rather than reaching another stream.
    EXPECT_EQ(stream_release(index), STREAM_INVALID) << "released twice";
    EXPECT_EQ(stream_read(index, 0, buffer, 1), STREAM_INVALID);

    EXPECT_EQ(stream_open(name("absent"), ACCESS_READ, 0, CREATE_NEVER), STREAM_NOT_FOUND);
    const int32_t created = stream_open(name("absent"), ACCESS_READ | ACCESS_WRITE, 0, CREATE_ALWAYS);
    EXPECT_GE(created, 0);
    stream_close(created);

    // Rule 2 empties a file that has contents.
    const int32_t emptied = stream_open(name("ten.bin"), ACCESS_WRITE, 0, CREATE_AND_EMPTY);
    EXPECT_EQ(stream_size(emptied), 0);
    stream_close(emptied);

    // Serial devices: malformed names are refused, a well-formed port is
    // not served, and names that only look alike are disk files.
    EXPECT_EQ(stream_open(literal("COM256:"), ACCESS_READ, 0, CREATE_NEVER), STREAM_BAD_DEVICE_NAME);
    EXPECT_EQ(stream_open(literal("com1:9600,N,8,1"), ACCESS_READ, 0, CREATE_NEVER), STREAM_DEVICE_NOT_READY);
    EXPECT_EQ(stream_open(name("COMPANY.DAT"), ACCESS_READ, 0, CREATE_NEVER), STREAM_NOT_FOUND);
}
