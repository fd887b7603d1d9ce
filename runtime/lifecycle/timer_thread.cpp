#include "runtime/lifecycle/timer_thread.h"

#include "runtime/core/process_flags.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/platform/threads.h"

timer_record timer_table[TIMER_TABLE_SIZE];
int timer_count = 0;
std::atomic<int32_t> timer_pause{0};

void timer_table_init()
{
    timer_table[0].in_use = 1;
    timer_table[0].enabled = 0;
    timer_count = 1;
}

// Marks due timers pending. A pause request stops the scan; the thread loop
// acknowledges it and starts the scan over once the table is released.
static void timer_scan()
{
    double now = clock_ms() * 0.001;
    for (int i = 0; i < timer_count; ++i) {
        if (timer_pause.load() == 1)
            return;
        timer_record& timer = timer_table[i];
        if (!timer.in_use || !timer.enabled || now < timer.next_due_s)
            continue;
        timer.pending.store(1);
        timer.next_due_s = now + timer.interval_s;
        event_pending.store(1);
    }
}

void timer_thread_main()
{
    for (;;) {
        if (stop_flag.load()) {
            thread_exit_bits.fetch_or(2);
            return;
        }
        int32_t expected = 1;
        timer_pause.compare_exchange_strong(expected, 2);
        if (timer_pause.load() == 0)
            timer_scan();
        platform_sleep_ms(1);
    }
}
