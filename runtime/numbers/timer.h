// TIMER: seconds since local midnight, aligned with the local time of day
// at start-up.
#pragma once

#include <cstdint>

// Start-up: aligns TIMER with the local time of day.
void timer_calibrate();
// The calibration, as start-up took it.
extern int64_t timer_base_ms;
extern int64_t timer_day_offset_ms;

// Seconds since local midnight in 1/18.2 s steps, or in steps of the given
// accuracy.
double timer_seconds(double accuracy, bool given);
// TIMER computed from a clock reading (for the edges of the day).
double timer_seconds_at(int64_t clock_reading_ms, double accuracy, bool given);
