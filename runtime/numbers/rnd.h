// RND and its seed.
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
