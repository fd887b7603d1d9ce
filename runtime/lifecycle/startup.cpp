#include "runtime/lifecycle/startup.h"

#include "runtime/lifecycle/command_line.h"
#include "runtime/core/core_start.h"
#include "runtime/core/exe_directory.h"
#include "runtime/core/process_flags.h"
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/timer_thread.h"
#include "runtime/lifecycle/display_loop_thread.h"
#include "runtime/display/display_start.h"
#include "runtime/screen/screen_image.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/rnd_timer.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/strings.h"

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
    core_start();
    timer_table_init();
    exe_directory_enter();
    environment_count = platform_environment_count();
    strings_start();
    command_line_init(argc, argv);
    timer_calibrate();
    key_state_startup_sync();
    screen_start();
}

void runtime_start_threads()
{
    key_watch_begin();
    platform_thread_start(program_thread_main);
    platform_thread_start(timer_thread_main);
    display_loop_started.store(1);
    platform_thread_start(display_loop_main);
}

void runtime_start_headless(int argc, char** argv)
{
    runtime_prepare(argc, argv);
    runtime_start_threads();
}
