// The threaded schedule: the program body, the timer and the display loop
// each on a thread of its own; a step's thread blocks on the step's wake
// signal for as long as the step allows.
#include "runtime/platform/schedule.h"

#include <iterator>

#include "runtime/platform/threads.h"

// Set before the threads start, read-only after.
static schedule_step timer_step;
static schedule_step display_step;

static void step_loop(const schedule_step& step)
{
    for (;;) {
        // Taken before the pass, so that a change made during it cuts the
        // wait short.
        const uint32_t seen = wake_sequence(*step.signal);
        const int64_t wait_ms = step.run();
        if (wait_ms == STEP_DONE)
            return;
        if (wait_ms > 0)
            wake_wait(*step.signal, seen, wait_ms);
    }
}

static void timer_thread_main()
{
    step_loop(timer_step);
}

static void display_thread_main()
{
    step_loop(display_step);
}

void platform_schedule_start(void (*program)(), const schedule_step& timer, const schedule_step& display)
{
    timer_step = timer;
    display_step = display;
    void (*const entries[])() = {program, timer_thread_main, display_thread_main};
    static_assert(std::size(entries) == SCHEDULE_THREADS, "SCHEDULE_THREADS counts the threads started here");
    for (void (*entry)() : entries)
        platform_thread_start(entry);
}
