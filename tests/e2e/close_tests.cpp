// Ending the game at any moment: while frames are being built and handed to
// the window (keys arriving, the cursor blinking), the close control or
// Ctrl+Break must always end the process through its orderly shutdown, with
// status 0 and nothing on standard error. The moment is drawn at random from
// a seed printed at the start; DQ7_CLOSE_SEED=<seed> replays a run.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/x11_fixture.h"
#include "tests/test_directory.h"

namespace {

enum class ending { close_control, ctrl_break };

struct ending_case {
    ending how;
    const char* name;
    int count;  // game starts per run
};

// At least 200 closes through the window manager's close request, the
// ending the window library turns into a destroyed window under the
// runtime's feet; Ctrl+Break, which keeps the window, fewer.
const ending_case endings[] = {
    {ending::close_control, "close control", 200},
    {ending::ctrl_break, "Ctrl+Break", 40},
};

// The game is asked to end this long after its window appears, at most.
constexpr int LATEST_END_MS = 250;
// A key every so often, before the end and while it goes on.
constexpr int KEY_GAP_MS = 4;

struct round_result {
    int index = 0;
    int delay_ms = 0;
    bool ended = false;
    int status = 0;
    std::string errors;
};

unsigned seed_of_run()
{
    if (const char* given = std::getenv("DQ7_CLOSE_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string status_text(const round_result& r)
{
    if (!r.ended)
        return "still running";
    if (WIFSIGNALED(r.status))
        return "signal " + std::to_string(WTERMSIG(r.status));
    return "status " + std::to_string(WEXITSTATUS(r.status));
}

}  // namespace

class ClosingAtAnyMoment : public real_x11_test {
protected:
    // The keys that keep frames coming: '2' leads from the title to the
    // new record's file-name prompt, where letters are echoed and the
    // cursor blinks, and Backspace keeps the line short. Never Enter, which
    // would create a save file.
    unsigned long next_key()
    {
        static const unsigned long keys[] = {XK_2, XK_a, XK_b, XK_BackSpace, XK_c, XK_BackSpace, XK_BackSpace};
        const unsigned long key = keys[key_turn % std::size(keys)];
        ++key_turn;
        return key;
    }

    round_result one_round(ending how, int index, int delay_ms)
    {
        round_result result;
        result.index = index;
        result.delay_ms = delay_ms;
        const std::string errors = test_directory() + "close_round.err";
        std::remove(errors.c_str());
        EXPECT_TRUE(window_wait_gone(display, "Untitled", 5000)) << "the last round's window is still there";
        game = game_start("/", {}, DQ7_EXECUTABLE, "", {}, errors);
        window = window_find(display, "Untitled", 10000);
        if (!window) {
            result.errors = "no window appeared";
            return result;
        }
        key_turn = 0;
        const auto shown = std::chrono::steady_clock::now();
        const auto end_at = shown + std::chrono::milliseconds(delay_ms);
        bool asked = false;
        // Keys before and after the end is asked for, until the process is gone.
        const auto give_up = shown + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up) {
            if (!asked && std::chrono::steady_clock::now() >= end_at) {
                if (how == ending::close_control)
                    window_send_close(display, window);
                else
                    key_chord(display, window, {XK_Control_L, XK_Pause});
                asked = true;
            }
            key_press(display, window, next_key());
            if (game_wait(game, KEY_GAP_MS, result.status)) {
                result.ended = true;
                break;
            }
        }
        game_kill(game);
        result.errors += file_text(errors);
        return result;
    }

    size_t key_turn = 0;
};

TEST_F(ClosingAtAnyMoment, EndsWithStatusZeroAndNothingOnStandardError)
{
    const unsigned seed = seed_of_run();
    std::printf("close stress seed %u (DQ7_CLOSE_SEED=%u replays it)\n", seed, seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, LATEST_END_MS);
    for (const ending_case& c : endings) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        std::vector<round_result> failed;
        for (int i = 0; i < c.count; ++i) {
            round_result r = one_round(c.how, i, delay(random));
            if (!r.ended || !WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0 || !r.errors.empty())
                failed.push_back(r);
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::printf("%s: %d ends, %zu not clean, %lld ms\n", c.name, c.count, failed.size(),
                    static_cast<long long>(took.count()));
        for (size_t k = 0; k < failed.size() && k < 5; ++k)
            ADD_FAILURE() << "round " << failed[k].index << ", asked " << failed[k].delay_ms
                          << " ms after the window appeared: " << status_text(failed[k]) << ", standard error:\n"
                          << failed[k].errors;
        EXPECT_TRUE(failed.empty()) << failed.size() << " of " << c.count << " ends were not clean (seed " << seed
                                    << ")";
    }
}
