#include "runtime/lifecycle/timer_step.h"

#include <algorithm>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/numbers/clock_ms.h"

timer_record timer_table[TIMER_TABLE_SIZE];
int timer_count = 0;
std::atomic<int32_t> timer_pause{0};
wake_signal timer_wake;

void timer_table_init()
{
    timer_table[0].in_use = 1;
    timer_table[0].enabled = 0;
    timer_count = 1;
}

// Marks due timers pending and returns the milliseconds until the next one
// is due, or -1 when no timer is enabled. A pause request stops the scan;
// the step acknowledges it and starts the scan over once the table
// is released.
static int64_t timer_scan()
{
    const double now = clock_ms() * 0.001;
    double next_due = -1;
    for (int i = 0; i < timer_count; ++i) {
        if (timer_pause.load() == 1)
            return 0;
        timer_record& timer = timer_table[i];
        if (!timer.in_use || !timer.enabled)
            continue;
        if (now >= timer.next_due_s) {
            timer.pending.store(1);
            timer.next_due_s = now + timer.interval_s;
            event_pending.store(1);
            wake_notify(program_wake);
        }
        if (next_due < 0 || timer.next_due_s < next_due)
            next_due = timer.next_due_s;
    }
    return next_due < 0 ? -1 : std::max<int64_t>(1, static_cast<int64_t>((next_due - now) * 1000.0));
}

// With no timer enabled the step waits until it is woken (the program's
// end, a pause request or a timer switched on), looking again now and then
// only as a bound.
constexpr int64_t TIMER_IDLE_BOUND_MS = 1000;

int64_t timer_step()
{
    if (stop_flag.load()) {
        thread_exit_bits.fetch_or(2);
        // The shutdown waits for this in the display loop's step.
        display_loop_wake();
        return STEP_DONE;
    }
    int32_t expected = 1;
    timer_pause.compare_exchange_strong(expected, 2);
    int64_t due_in = TIMER_IDLE_BOUND_MS;
    if (timer_pause.load() == 0) {
        const int64_t next = timer_scan();
        if (next >= 0)
            due_in = std::min(next, TIMER_IDLE_BOUND_MS);
    }
    return due_in;
}
