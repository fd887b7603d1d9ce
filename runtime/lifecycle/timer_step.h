// The timer's step: marks the enabled ON TIMER entries that are due pending
// and says when the next is due; its schedule waits on timer_wake until
// then. This program arms no timers, so only the always-disabled record 0
// exists and the step does little but wait for the program's end.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/platform/wake_signal.h"
#include "runtime/platform/schedule.h"

struct timer_record {
    uint8_t in_use = 0;      // slot holds a timer
    uint8_t enabled = 0;     // the timer is switched on
    std::atomic<uint8_t> pending = 0;  // due and not yet serviced. Writer: timer step
    double interval_s = 0;   // seconds between firings
    double next_due_s = 0;   // clock time of the next firing, in seconds
};

constexpr int TIMER_TABLE_SIZE = 1;

extern timer_record timer_table[TIMER_TABLE_SIZE];
extern int timer_count;
// 1: a statement asks the thread to pause its scan; 2: it has paused.
// Writers: the growing statement (1, 0; it bumps timer_wake after each)
// and the timer step (2).
extern std::atomic<int32_t> timer_pause;

// Wakes the timer step: a timer switched on, a pause request, the end of
// the program. Writers: any thread, through wake_notify.
extern wake_signal timer_wake;

// Record 0 in use and disabled; the table holds one record.
void timer_table_init();

// One pass; the milliseconds until the next, or STEP_DONE once the
// program is stopping (bit 1 of thread_exit_bits is then set).
int64_t timer_step();
