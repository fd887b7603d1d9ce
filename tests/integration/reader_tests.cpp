// What a screen reader is given while the game runs on the real threads:
// the test's thread stands in for the window thread, showing each new frame
// and handing it to the screen reading, and takes what a backend's readers
// would take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/screen_reading.h"
#include "tests/integration/headless.h"

void game_program_body();

namespace {

const char* kind_name(reader_change_kind kind)
{
    switch (kind) {
    case READER_NO_CHANGE:
        return "same";
    case READER_CARET_MOVED:
        return "caret";
    case READER_TYPED:
        return "typed";
    case READER_ERASED:
        return "erased";
    case READER_ROWS:
        return "rows";
    }
    return "?";
}

// Shows frames as the window thread would and logs what a reader is told
// (what it says, when it says something),
// "<kind>: <announcement>" (rows apart by " / "), until an announcement holds `text`; logs
// "missing: <text>" after ten seconds.
void hear(const std::string& text)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        const frame_showing showing = frame_show_newest();
        if (showing.is_new)
            screen_reading_follow(showing.frame);
        reader_screen screen;
        reader_update update;
        std::string said;
        if (screen_reading_take(screen, update) && !(said = reader_announcement_utf8(screen, update)).empty()) {
            for (size_t at; (at = said.find('\n')) != std::string::npos;)
                said.replace(at, 1, " / ");
            scenario_log(std::string(kind_name(update.kind)) + ": " + said);
            if (said.find(text) != std::string::npos)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    scenario_log("missing: " + text);
}

}  // namespace

TEST(ScreenReader, HearsTheTitleThePromptsAndEachKeyTypedOrErased)
{
    scenario_log_reset();
    EXPECT_PROCESS_EXIT(
        {
            headless_start(game_program_body);
            log_seen("2 - new save play data");
            screen_reading_listening(true);
            hear("2 - new save play data");
            type_keys("2");
            hear("enter a filename");
            type_keys("a");
            hear("a");
            type_keys("b");
            hear("b");
            type_keys("\b");
            hear("b");
            type_keys("\r");
            hear("enter money amount");
            for (const char* digit : {"5", "0"}) {
                type_keys(digit);
                hear(digit);
            }
            type_keys("\r");
            hear("enter your username");
            type_keys("J");
            hear("J");
            type_keys("o");
            hear("o");
            type_keys("\b");
            hear("o");
            window_close_requested();
            headless_wait_for_exit();
        },
        0, "");
    EXPECT_THAT(scenario_log_lines(),
                ::testing::ElementsAre("seen: 2 - new save play data", "rows: dq7 / 1 - load save play data / 2 - new save play data",
                                       "rows: enter a filename?", "typed: a", "typed: b",
                                       "erased: b", "rows: enter money amount?",
                                       "typed: 5", "typed: 0",
                                       "rows: enter your username (up to 20 characters):", "typed: J", "typed: o",
                                       "erased: o"));
}
