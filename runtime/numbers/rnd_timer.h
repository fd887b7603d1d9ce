// RND and its seed, TIMER.
#pragma once

#include <cstdint>

// The generator's 24-bit state. Program thread only.
extern uint32_t rnd_state;
constexpr uint32_t RND_INITIAL_STATE = 0x50000;

// RND, RND(x): the next value in [0, 1), the last one for x = 0, a fixed
// restart for negative x.
float rnd_next(float x, bool given);

// Kinds of RANDOMIZE.
constexpr int32_t RANDOMIZE_VALUE = 1;
constexpr int32_t RANDOMIZE_USING = 3;
// Reseeds from a value: RANDOMIZE n (kind RANDOMIZE_VALUE) keeps the state's
// low byte, RANDOMIZE USING n (kind RANDOMIZE_USING) restarts it.
void rnd_seed(double value, int32_t kind);
// Reseeds from a seed typed at RANDOMIZE's prompt.
void rnd_seed_typed(int16_t seed);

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
