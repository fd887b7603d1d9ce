/*
 * Drives the real runtime without a window and records what happens as lines of a log file named
 * after the running test. The log is a file so that lines written in the process under test can be
 * read by the test once that process has ended. A run scripts its dialog answers, starts the
 * runtime, types keys and polls the screen, then waits for the runtime to end the process. Dialogs
 * go to a responder that answers and logs them.
 */
#include "tests/integration/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "runtime/lifecycle/startup.h"
#include "runtime/statements/statement.h"
#include "runtime/errors/message_box.h"
#include "runtime/display/text_raster.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/screen/screen_image.h"
#include "runtime/platform/threads.h"
#include "tests/test_directory.h"

std::string scenario_log_path()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return test_directory() + info->test_suite_name() + "_" + info->name() + ".log";
}

void scenario_log_reset()
{
    std::remove(scenario_log_path().c_str());
}

static std::mutex log_mutex;

void scenario_log(const std::string& line)
{
    // Dialogs and the test's own steps may log from different threads. Closing the file after each
    // line keeps it even if the process ends abruptly.
    std::lock_guard<std::mutex> hold(log_mutex);
    FILE* file = std::fopen(scenario_log_path().c_str(), "a");
    if (!file)
        std::abort();
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

std::vector<std::string> scenario_log_lines()
{
    std::vector<std::string> lines;
    std::ifstream in(scenario_log_path());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static std::vector<int32_t> scripted_answers;
static size_t next_answer = 0;

int32_t scripted_responder(const char* text, const char* caption, uint32_t style)
{
    int32_t answer = (style & BOX_YES_NO) ? ANSWER_NO : ANSWER_OK;
    // When the script runs out, the default stands: after eight scripted Yes answers, a ninth
    // Yes/No box gets No.
    if (next_answer < scripted_answers.size())
        answer = scripted_answers[next_answer++];
    std::string flat = text;
    for (char& c : flat)
        if (c == '\n')
            c = '/';
    const char* name = answer == ANSWER_YES ? "Yes" : answer == ANSWER_NO ? "No" : "OK";
    scenario_log("box " + std::string(caption) + "|" + flat + "|" + std::to_string(style) + " -> " + name);
    return answer;
}

void responder_script(std::vector<int32_t> answers)
{
    scripted_answers = std::move(answers);
    next_answer = 0;
}

void headless_start(program_body_fn body, message_box_responder_fn responder)
{
    std::error_code failed;
    std::filesystem::current_path("/", failed);
    if (failed)
        std::abort();
    program_body = body;
    message_box_responder = responder ? responder : scripted_responder;
    char program[] = "integration_tests";
    char* argv[] = {program, nullptr};
    runtime_start_headless(1, argv);
}

// Does not return: the runtime must end the process within about 20 seconds, or status 99 fails
// the expected 0.
void headless_wait_for_exit()
{
    for (int waited = 0; waited < 20000; waited += 10)
        platform_sleep_ms(10);
    scenario_log("hang: the process did not end");
    std::_Exit(99);
}

void idle_statement(uint32_t line)
{
    platform_sleep_ms(2);
    statement_end(line);
}

void type_keys(const std::string& text)
{
    for (char c : text) {
        char_key_event(static_cast<uint8_t>(c), true);
        char_key_event(static_cast<uint8_t>(c), false);
        platform_sleep_ms(15);
    }
}

std::string page_row(int row)
{
    // Read as the display side reads a page that the program may be writing.
    const screen_image* page = image_at(page_image_index(0));
    std::vector<uint8_t> cells(size_t(page->width) * page->height * 2);
    page_cells_read(page, cells.data(), cells.size());
    std::string text;
    for (int column = 0; column < page->width; ++column)
        text += static_cast<char>(cells[((row - 1) * page->width + column) * 2]);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Compares whole rows, so the text must start in column 1 and nothing but spaces may follow it.
bool screen_shows(const std::string& text)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        for (int row = 1; row <= 25; ++row)
            if (page_row(row) == text)
                return true;
        platform_sleep_ms(10);
    }
    return false;
}

// A timeout does not stop the run; it leaves a "missing: " line that fails the later comparison.
void log_seen(const std::string& text)
{
    scenario_log((screen_shows(text) ? "seen: " : "missing: ") + text);
}
