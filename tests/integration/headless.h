// Running the real runtime threads without a window, in a process of its
// own (EXPECT_PROCESS_EXIT): the test's thread stands in for the window
// thread, a scripted responder answers the dialogs, and what happens is
// written to a log file that the test reads after that process has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/lifecycle/program_thread.h"
#include "runtime/errors/message_box.h"
#include "tests/own_process.h"

// Log file of the running test; removed by the parent before the child starts.
std::string scenario_log_path();
void scenario_log_reset();
// Appends one line (flushed at once: the process ends with _exit).
void scenario_log(const std::string& line);
std::vector<std::string> scenario_log_lines();

// Answers for the dialogs in the order they appear; each box is logged as
// "box <caption>|<text with \n as '/'>|<style> -> <answer>". A box beyond
// the script is answered No (or OK), ending the run.
void responder_script(std::vector<int32_t> answers);

// The scripted responder itself, for a test's own responder to hand on to.
int32_t scripted_responder(const char* text, const char* caption, uint32_t style);

// Starts the runtime headless with the given body, from "/" so that start-up
// is seen moving to the executable's directory. Dialogs go to the scripted
// responder unless another is given.
void headless_start(program_body_fn body, message_box_responder_fn responder = nullptr);

// The stand-in window thread: waits for the process to end. A run that has
// not ended after 20 seconds is a hang and aborts with status 99.
[[noreturn]] void headless_wait_for_exit();

// A body statement that only waits a little, for loops that run until stopped.
void idle_statement(uint32_t line);

// Types the text as the window's keyboard callbacks would, one key-down and
// key-up per character (control characters included).
void type_keys(const std::string& text);

// The text of a row (1-based) of page 0.
std::string page_row(int row);

// Waits until some row of page 0 reads `text`; false after 10 seconds.
bool screen_shows(const std::string& text);
// Logs "seen: <text>" once page 0 shows it, or "missing: <text>".
void log_seen(const std::string& text);
