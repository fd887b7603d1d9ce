#include <cmath>

#include "runtime/core/process_flags.h"
#include "runtime/core/program_thread.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/rnd_timer.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"

int64_t timer_base_ms = 0;
int64_t timer_day_offset_ms = 0;

void timer_calibrate()
{
    int64_t now = platform_calendar_seconds();
    if (now >= 0) {
        // Waits for the next whole second; sleeping in short steps keeps the
        // alignment within a millisecond without spinning a core.
        const int64_t first = now;
        while ((now = platform_calendar_seconds()) == first)
            platform_sleep_ms(1);
    } else {
        now = 0;
    }
    timer_base_ms = clock_ms();
    const int32_t seconds = platform_local_seconds_of_day(now);
    timer_day_offset_ms = seconds >= 0 ? int64_t{seconds} * 1000 : 0;
}

double timer_seconds_at(int64_t clock_reading_ms, double accuracy, bool given)
{
    if (new_error)
        return 0;
    // Kept in 64 bits: a 32-bit count would wrap after 49.7 days of running
    // and throw the time of day back by about 17 hours. The clock never runs
    // behind its calibration, so the count is not negative.
    const int64_t ms = (clock_reading_ms - timer_base_ms + timer_day_offset_ms) % 86400000;
    double s = ms / 1000.0;
    double f = 18.2;
    if (given) {
        if (accuracy <= 0) {
            error_raise(5);
            return 0;
        }
        f = 1 / accuracy;
    }
    // Rounded as a double: the same whole number of steps as a 64-bit count
    // wherever one fits, and still defined for steps so fine that it would
    // not. Steps finer than any double (f infinite) leave the time as it is.
    if (std::isfinite(f))
        s = std::nearbyint(s * f) / f;
    return given ? s : static_cast<double>(static_cast<float>(s));
}

double timer_seconds(double accuracy, bool given)
{
    return timer_seconds_at(clock_ms(), accuracy, given);
}

void sleep_seconds(int32_t seconds, bool given)
{
    if (new_error)
        return;
    sleep_wake.store(0);
    const int64_t start = given ? clock_ms() : 0;
    const double wait = (given ? seconds : 0) * 1000.0;
    for (;;) {
        event_check(0);
        if (sleep_wake.load() || stop_flag.load())
            return;
        if (wait <= 0) {
            platform_sleep_ms(9);
            continue;
        }
        const int64_t now = clock_ms();
        if (now < start || now - start >= wait)
            return;
        int64_t remaining = static_cast<int64_t>(wait - static_cast<double>(now - start));
        if (remaining == 0)
            remaining = 1;
        if (remaining > 9) {
            platform_sleep_ms(9);
            continue;
        }
        platform_sleep_ms(static_cast<unsigned>(remaining));
        return;
    }
}
