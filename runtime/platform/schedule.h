// How the runtime's own work is run: the program body, and the timer's and
// the display loop's steps. With threads each has a thread of its own, and
// a step's thread blocks on the step's wake signal between passes; on one
// thread (a page without shared memory) the program body yields wherever
// it waits and the steps are run by the page's timers. Either way a step is
// the same pass of the same code.
#pragma once

#include <cstdint>

#include "runtime/platform/wake_signal.h"

// A step's answer when it will never run again (its work has stopped).
constexpr int64_t STEP_DONE = -1;

struct schedule_step {
    // One pass; returns how many milliseconds may pass before the next
    // (0: at once), or STEP_DONE. A bump of `signal` runs the next pass
    // sooner.
    int64_t (*run)() = nullptr;
    wake_signal* signal = nullptr;
};

// The threads the threaded schedule starts: the program body's, the timer
// step's and the display step's (schedule_threads.cpp starts them from one
// list of this size). A page's threads are made before main, a pool of
// this many (runtime/platform/web/page_interface.h).
constexpr int32_t SCHEDULE_THREADS = 3;

// Starts the program body, then the timer step, then the display step.
void platform_schedule_start(void (*program)(), const schedule_step& timer, const schedule_step& display);
