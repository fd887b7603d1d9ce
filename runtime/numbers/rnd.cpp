#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/input_statement.h"
#include "runtime/numbers/rnd_timer.h"
#include "runtime/numbers/text_to_number.h"
#include "runtime/screen/print.h"
#include "runtime/strings/strings.h"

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
        rnd_state = (bits & RND_MASK) + (bits >> 24);
    }
    rnd_state = (rnd_state * RND_MULTIPLIER + RND_INCREMENT) & RND_MASK;
    return static_cast<float>(rnd_state) / 16777216.0f;
}

void randomize(double value, int32_t kind)
{
    if (new_error)
        return;
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const uint32_t high = static_cast<uint32_t>(bits >> 32);
    const uint32_t mixed = (high ^ (high >> 16)) & 0xFFFF;
    if (kind == RANDOMIZE_VALUE) {
        rnd_state = mixed << 8 | (rnd_state & 0xFF);
    } else if (kind == RANDOMIZE_USING) {
        rnd_state = mixed << 8 | (RND_INITIAL_STATE & 0xFF);
    } else {
        print_string(string_from_cstr("Random-number seed (-32768 to 32767)? "), false);
        int16_t seed = 0;
        input_arguments[1] = {&seed, 16};
        input_statement(1, true);
        rnd_state = (static_cast<uint32_t>(static_cast<uint16_t>(seed)) << 8) | (rnd_state & 0xFF);
    }
}
