#include <cmath>

#include "runtime/core/poll_activity.h"
#include "runtime/errors/error_raise.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/numbers/timer.h"
#include "runtime/platform/process.h"

int64_t timer_base_ms = 0;
int64_t timer_day_offset_ms = 0;

void timer_calibrate()
{
    // The clock base and the calendar are read together, and the calendar's
    // milliseconds go into the day offset, so TIMER starts aligned to the
    // time of day without waiting for the next whole second.
    timer_base_ms = clock_ms();
    const int64_t now_ms = platform_calendar_ms();
    timer_day_offset_ms = 0;
    if (now_ms < 0)
        return;
    const int32_t seconds = platform_local_seconds_of_day(now_ms / 1000);
    if (seconds >= 0)
        timer_day_offset_ms = int64_t{seconds} * 1000 + now_ms % 1000;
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
    poll_activity_note();
    return timer_seconds_at(clock_ms(), accuracy, given);
}
