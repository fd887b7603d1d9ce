// What the ground does when it cannot go on. The scratch arena out of memory
// is a critical run-time error and a slot list that cannot grow is an alert
// box; raising and the boxes belong to errors/, a floor above, so its start
// hands them down here (errors_start). A failure before that, or in a
// program that starts the ground alone, ends the process with status 0 all
// the same, only without a box.
#pragma once

#include <atomic>
#include <cstdint>

// Each hook is set once by errors_start, before any thread but the first
// runs, and read by whichever thread meets the failure.
struct failure_hooks {
    // Raises a critical run-time error: shows its box and ends the process.
    std::atomic<void (*)(int32_t number)> critical_error{nullptr};
    // Shows an "Alert" box with the text, and one with the number.
    std::atomic<void (*)(const char* text)> alert_text{nullptr};
    std::atomic<void (*)(int32_t value)> alert_number{nullptr};
};

extern failure_hooks core_failure_hooks;

// Raises the critical error through the hook, and ends the process should
// nothing have ended it.
[[noreturn]] void core_fail_critical(int32_t number);

// Shows the text and the number in alert boxes through the hooks, then ends
// the process with status 0, as a critical error would.
[[noreturn]] void core_fail_alert(const char* text, int32_t number);
