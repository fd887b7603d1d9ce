/*
 * Defines the process-wide flags with their starting values: every flag clear, the exit status 0
 * and no window title, all set before any thread starts.
 */
#include "runtime/core/process_flags.h"

std::atomic<uint32_t> exit_request_bits{0};
std::atomic<uint8_t> exit_taken_over{0};
std::atomic<uint8_t> closing_requested{0};
std::atomic<uint8_t> stop_flag{0};
std::atomic<uint32_t> event_pending{0};
std::atomic<uint8_t> suspend_flag{0};
std::atomic<uint32_t> thread_exit_bits{0};
std::atomic<uint8_t> display_loop_started{0};
std::atomic<uint8_t> window_created{0};
std::atomic<uint8_t> framebuffer_objects_available{0};
std::atomic<int32_t> exit_status{0};
int32_t environment_count = 0;
const char* window_title = nullptr;
