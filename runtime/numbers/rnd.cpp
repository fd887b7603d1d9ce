/*
 * Steps a 24-bit linear congruential generator held in rnd_state and scales it by 2^24 into a
 * float from 0 up to, but not including, 1. The seeding functions replace the upper 16 bits.
 */
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/numbers/rnd.h"

uint32_t rnd_state = RND_INITIAL_STATE;

constexpr uint32_t RND_MULTIPLIER = 16598013;
constexpr uint32_t RND_INCREMENT = 12820163;
constexpr uint32_t RND_MASK = 0xFFFFFF;

float rnd_next(float x, bool given)
{
    if (new_error)
        return 0;
    if (!given)
        x = 1;
    if (x == 0)
        return static_cast<float>(rnd_state) / 16777216.0f;
    if (x < 0) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        // The sum may pass 24 bits; the mask in the step below trims it.
        rnd_state = (bits & RND_MASK) + (bits >> 24);
    }
    rnd_state = (rnd_state * RND_MULTIPLIER + RND_INCREMENT) & RND_MASK;
    return static_cast<float>(rnd_state) / 16777216.0f;
}

void rnd_seed(double value, int32_t kind)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const uint32_t high = static_cast<uint32_t>(bits >> 32);
    const uint32_t mixed = (high ^ (high >> 16)) & 0xFFFF;
    // A fixed low byte makes the seed repeatable; otherwise the previous state still shows
    // through.
    const uint32_t low = kind == RANDOMIZE_USING ? RND_INITIAL_STATE & 0xFF : rnd_state & 0xFF;
    rnd_state = mixed << 8 | low;
}

void rnd_seed_typed(int16_t seed)
{
    rnd_state = (static_cast<uint32_t>(static_cast<uint16_t>(seed)) << 8) | (rnd_state & 0xFF);
}
