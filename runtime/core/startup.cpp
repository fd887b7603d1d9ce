/*
 * Brings the runtime up in a fixed order: shared tables, working directory and command line first,
 * then the program, timer and display loop threads. A windowed start initialises the window system
 * before all this and afterwards runs the window on the calling thread; a headless start returns
 * to its caller once the threads are started.
 */
#include "runtime/core/startup.h"

#include "runtime/core/arena.h"
#include "runtime/core/command_line.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/exe_directory.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_thread.h"
#include "runtime/core/slot_list.h"
#include "runtime/core/timer_thread.h"
#include "runtime/display/display_loop.h"
#include "runtime/display/window.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"

void runtime_prepare(int argc, char** argv)
{
    clock_start();
    slot_lists_create();
    timer_table_init();
    exe_directory_enter();
    environment_count = platform_environment_count();
    arena_init();
    conventional_memory_clear();
    command_line = command_line_join(argc, argv);
}

void runtime_start_threads()
{
    // The program body may begin here, before the other two threads exist.
    platform_thread_start(program_thread_main);
    platform_thread_start(timer_thread_main);
    display_loop_started.store(1);
    platform_thread_start(display_loop_main);
}

void runtime_main(int argc, char** argv)
{
    window_system_init();
    runtime_prepare(argc, argv);
    runtime_start_threads();
    window_run(argc, argv);
}

void runtime_start_headless(int argc, char** argv)
{
    runtime_prepare(argc, argv);
    runtime_start_threads();
}
