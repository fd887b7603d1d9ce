// How soon a waiting program sees a key: the runtime's real threads run
// without a window (this thread stands in for the window's keyboard
// callbacks) and a program body
//  - loops on INKEY$, timing each key from key-down to INKEY$ returning it,
//    the keys coming 2 to 20 ms apart, then a few after more than a second
//    of polls, when INKEY$ waits longest;
//  - then waits in INPUT, where each key is timed from key-down to its
//    echo on page 0.
//   inkey_wake [keys per phase]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "bench/window_watch.h"
#include "runtime/display/text_raster.h"
#include "runtime/errors/message_box.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/keyboard/input_statement.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/numbers/numeric_field.h"
#include "runtime/screen/print_statement.h"
#include "runtime/screen/screen_image.h"
#include "runtime/statements/statement.h"
#include "runtime/strings/string_create.h"

static int keys_per_phase = 200;
// Keys that come after a quiet second, after the phase's.
constexpr int QUIET_KEYS = 10;

// When the last key went down. Writer: the injecting (main) thread.
static std::atomic<double> key_sent_at{0};
// Keys INKEY$ has returned so far. Writer: the program thread.
static std::atomic<int> keys_returned{0};
// INKEY$ wake times; written by the program thread before it counts the
// key in keys_returned, read by the main thread after the last count.
static std::vector<double> inkey_wakes;
// Set by the program thread when it is about to wait in INPUT.
static std::atomic<bool> input_waiting{false};

static void wake_body()
{
    while (keys_returned.load() < keys_per_phase + QUIET_KEYS) {
        string_descriptor* key = inkey();
        if (key->length > 0) {
            inkey_wakes.push_back(now_ms() - key_sent_at.load());
            keys_returned.fetch_add(1);
        }
        statement_end(1);
    }
    print_string(string_from_cstr("? "), false);
    statement_end(2);
    string_descriptor* line = string_new(0, false);
    input_arguments[1] = {line, TYPE_STRING};
    input_waiting.store(true);
    input_statement(1, true);
    end_wait();
}

static void key(uint8_t byte)
{
    key_sent_at.store(now_ms());
    char_key_event(byte, true);
    char_key_event(byte, false);
}

// The character in row 1, column `column` (1-based) of page 0, read as the
// display side reads a page the program is writing.
static uint8_t page_char(int column)
{
    static std::vector<uint8_t> cells;
    const screen_image* page = image_at(page_image_index(0));
    cells.resize(size_t(page->width) * page->height * 2);
    page_cells_read(page, cells.data(), cells.size());
    return cells[(column - 1) * 2];
}

static int32_t answer_ok(const char*, const char*, uint32_t)
{
    return ANSWER_OK;
}

static std::string summary(const std::vector<double>& values)
{
    return format("median %.2f ms, p99 %.2f ms, max %.2f ms (%zu keys)", quantile(values, 0.5),
                  quantile(values, 0.99), quantile(values, 1), values.size());
}

int main(int argc, char** argv)
{
    keys_per_phase = argc > 1 ? std::atoi(argv[1]) : 200;
    inkey_wakes.reserve(keys_per_phase + QUIET_KEYS);
    program_body = wake_body;
    message_box_responder = answer_ok;
    runtime_start_headless(argc, argv);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> pause(2, 20);

    std::uniform_real_distribution<double> quiet_pause(1100, 1500);
    for (int k = 0; k < keys_per_phase + QUIET_KEYS; ++k) {
        sleep_ms(k < keys_per_phase ? pause(random) : quiet_pause(random));
        key('a');
        while (keys_returned.load() <= k)
            if (now_ms() - key_sent_at.load() > 2000) {
                std::fprintf(stderr, "inkey_wake: INKEY$ did not return a key within 2 s\n");
                std::_Exit(1);
            }
            else
                std::this_thread::yield();
    }

    while (!input_waiting.load())
        sleep_ms(1);
    // Typing and erasing one character: the echo lands in column 3, after "? ".
    std::vector<double> input_echoes;
    for (int k = 0; k < keys_per_phase; ++k) {
        sleep_ms(pause(random));
        const uint8_t typed = k % 2 ? 8 : 'a', shown = k % 2 ? ' ' : 'a';
        key(typed);
        while (page_char(3) != shown) {
            if (now_ms() - key_sent_at.load() > 2000) {
                std::fprintf(stderr, "inkey_wake: no echo within 2 s in INPUT\n");
                std::_Exit(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        input_echoes.push_back(now_ms() - key_sent_at.load());
    }

    const std::vector<double> quiet_wakes(inkey_wakes.begin() + keys_per_phase, inkey_wakes.end());
    inkey_wakes.resize(keys_per_phase);
    table_row("INKEY$ wake (key_down -> INKEY$ returns it)", summary(inkey_wakes), "-", "p99 < 0.5 ms");
    table_row("  after a quiet second of polls", summary(quiet_wakes), "-", "p99 < 0.5 ms");
    table_row("  inside INPUT (key_down -> echo on the page)", summary(input_echoes), "-", "p99 < 0.5 ms");
    std::fflush(stdout);
    std::_Exit(0);
}
