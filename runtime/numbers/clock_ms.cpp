#include "runtime/numbers/clock_ms.h"

#include <atomic>
#include <chrono>

using clock_type = std::chrono::steady_clock;

// The clock's zero in steady_clock ticks. Writer: start-up, before the threads.
static std::atomic<clock_type::rep> clock_zero{0};

void clock_start()
{
    clock_zero.store(clock_type::now().time_since_epoch().count());
}

int64_t clock_ms()
{
    auto ticks = clock_type::now().time_since_epoch().count() - clock_zero.load(std::memory_order_relaxed);
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::duration(ticks)).count();
}
