/*
 * Brings the runtime up in two halves: the first prepares its state on the calling thread, the
 * second lets key events in and starts the program, timer and display loop. The second relies on
 * all that the first set up, so the order is fixed.
 */
#include "runtime/lifecycle/startup.h"

#include "runtime/lifecycle/command_line.h"
#include "runtime/core/core_start.h"
#include "runtime/errors/errors_start.h"
#include "runtime/core/exe_directory.h"
#include "runtime/core/process_flags.h"
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/timer_step.h"
#include "runtime/lifecycle/display_loop_step.h"
#include "runtime/platform/wake_signal.h"
#include "runtime/core/display_flags.h"
#include "runtime/display/display_start.h"
#include "runtime/screen/screen_image.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/timer.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/temporaries.h"
#include "runtime/platform/process.h"
#include "runtime/platform/schedule.h"
#include "runtime/strings/string_store.h"

// Makes the permanent command_line string from the arguments.
static void command_line_init(int argc, char** argv)
{
    std::string joined = command_line_join(argc, argv);
    command_line = string_new(0, false);
    string_assign(command_line, string_from_literal(joined.data(), static_cast<int32_t>(joined.size())));
}

void runtime_prepare(int argc, char** argv)
{
    clock_start();
    display_start();
    errors_start();
    core_start();
    timer_table_init();
    exe_directory_enter();
    environment_count = platform_environment_count();
    strings_start();
    command_line_init(argc, argv);
    timer_calibrate();
    // Fills the key table and empties the BIOS buffer, so it must come before key_watch_begin lets
    // key events in.
    key_state_startup_sync();
    screen_start();
}

void runtime_start_threads()
{
    key_watch_begin();
    // Sets the pacing clock that the first display_loop_step reads.
    display_loop_begin();
    // Set before the schedule starts: from the program's first statement
    // on, a statement that holds the builder waits for its answer.
    display_loop_started.store(1);
    // The timer and display steps are each paired with the signal that wakes them early.
    platform_schedule_start(program_thread_main, {timer_step, &timer_wake}, {display_loop_step, &display_wake});
}

// Leaves no gap between the halves, so program_body must be set before this call; with none, the
// program goes straight to end_wait.
void runtime_start_headless(int argc, char** argv)
{
    runtime_prepare(argc, argv);
    runtime_start_threads();
}
