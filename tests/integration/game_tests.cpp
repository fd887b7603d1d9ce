// The game's program body on the real threads, keys typed through key
// intake, the screen read back from page 0 and the save file from disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/platform/threads.h"
#include "tests/integration/headless.h"
#include "tests/test_directory.h"

// Plays the whole game from its title menu, one child process per test, and checks the rows it
// shows and the save file it leaves. Inside the child each log_seen waits for its row before the
// next keys go in, which keeps the typing in step with the program. The parent compares the log
// afterwards, so a row that never appeared fails as a "missing" line. The byte offsets used here
// have to match the record layout the game reads and writes.
void game_program_body();


// Save files live in the run's private folder: the game is given their
// full paths, which take it away from the executable's folder.
static std::string save_file_path(const std::string& name)
{
    return test_directory() + name;
}

// Builds a 135-byte record with a blank name and the given cash. The name is twenty floats from
// offset 3, one character code each (32 is a space), so slot k starts at 3 + 4 * k and the last
// ends at byte 82. Bytes not set here stay zero.
static void write_record(const std::string& name, float cash)
{
    std::string bytes(135, '\0');
    for (int k = 0; k < 20; ++k) {
        const float code = 32;
        std::memcpy(&bytes[3 + 4 * k], &code, 4);
    }
    std::memcpy(&bytes[131], &cash, 4);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(save_file_path(name), std::ios::binary) << bytes;
}

// A third of 100 is shown as 33. Had 51 been accepted, 50 would answer number 2 and -7 number 3,
// and the row "number 2: ? -7" would never appear.
TEST(Game, StakeOfAThirdAndAnAnswerAboveFiftyAskedAgain)
{
    scenario_log_reset();
    write_record("game_third", 100);
    EXPECT_PROCESS_EXIT(
        {
            headless_start(game_program_body);
            log_seen("2 - new save play data");
            type_keys("1" + save_file_path("game_third") + "\r");
            log_seen("total cash: 100 $");
            type_keys("tn");
            log_seen("lose:  33 $");
            type_keys("51\r");
            log_seen("number 1: ? 51");
            type_keys("50\r-7\r");
            log_seen("number 2: ? -7");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    std::remove(save_file_path("game_third").c_str());
    EXPECT_THAT(scenario_log_lines(),
                ::testing::ElementsAre("seen: 2 - new save play data", "seen: total cash: 100 $", "seen: lose:  33 $",
                                       "seen: number 1: ? 51", "seen: number 2: ? -7"));
}

// Each of the seven answers equals its own position, so the seventh, stored at offset 107, must
// read back as 7.
TEST(Game, OutOfMoneySavesZeroAndReturnsToTheTitle)
{
    scenario_log_reset();
    write_record("game_broke", 0);
    EXPECT_PROCESS_EXIT(
        {
            headless_start(game_program_body);
            log_seen("2 - new save play data");
            type_keys("1" + save_file_path("game_broke") + "\r");
            log_seen("total cash: 0 $");
            type_keys("an1\r2\r3\r4\r5\r6\r7\r");
            log_seen("you are out of money");
            log_seen("earned:  0 $");
            type_keys("q");
            log_seen("1 - load save play data");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    std::ifstream in(save_file_path("game_broke"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Removed before the checks, since a failing ASSERT_EQ leaves the test at once and would keep
    // the file behind.
    std::remove(save_file_path("game_broke").c_str());
    ASSERT_EQ(bytes.size(), 135u);
    float cash = -1, last_guess = 0;
    std::memcpy(&cash, bytes.data() + 131, 4);
    std::memcpy(&last_guess, bytes.data() + 107, 4);
    EXPECT_EQ(cash, 0.0f);
    EXPECT_EQ(last_guess, 7.0f);
    EXPECT_THAT(scenario_log_lines(),
                ::testing::ElementsAre("seen: 2 - new save play data", "seen: total cash: 0 $",
                                       "seen: you are out of money", "seen: earned:  0 $",
                                       "seen: 1 - load save play data"));
}

TEST(Game, NameEntryKeepsTwentyCharactersAndBackspaceBlanksTheLast)
{
    scenario_log_reset();
    // A file left from an earlier run must not pass for the one this run saves.
    std::remove(save_file_path("game_name").c_str());
    EXPECT_PROCESS_EXIT(
        {
            headless_start(game_program_body);
            log_seen("2 - new save play data");
            type_keys("2" + save_file_path("game_name") + "\r5\r");
            log_seen("enter your username (up to 20 characters):");
            // Backspace with nothing typed blanks slot 1 and leaves the position at 0.
            type_keys("\bQ");
            log_seen("enter your username (up to 20 characters): Q");
            // 25 more letters: only 19 slots are left.
            type_keys("ABCDEFGHIJKLMNOPQRSTUVWXY");
            log_seen("enter your username (up to 20 characters): QABCDEFGHIJKLMNOPQRS");
            type_keys("\bz\r");
            log_seen("Username:QABCDEFGHIJKLMNOPQRz");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    std::ifstream in(save_file_path("game_name"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(save_file_path("game_name").c_str());
    ASSERT_EQ(bytes.size(), 135u);
    float first = 0, last = 0, cash = 0;
    std::memcpy(&first, bytes.data() + 3, 4);
    // Slot 20 starts at 3 + 4 * 19 = 79. It holds 122, the z typed after Backspace blanked the S.
    std::memcpy(&last, bytes.data() + 3 + 4 * 19, 4);
    std::memcpy(&cash, bytes.data() + 131, 4);
    EXPECT_EQ(first, 81.0f);
    EXPECT_EQ(last, 122.0f);
    EXPECT_EQ(cash, 5.0f);
    EXPECT_THAT(scenario_log_lines(),
                ::testing::ElementsAre("seen: 2 - new save play data",
                                       "seen: enter your username (up to 20 characters):",
                                       "seen: enter your username (up to 20 characters): Q",
                                       "seen: enter your username (up to 20 characters): QABCDEFGHIJKLMNOPQRS",
                                       "seen: Username:QABCDEFGHIJKLMNOPQRz"));
}
