/*
 * Rounds and compares in double, which holds both 32-bit limits exactly, so 2147483647.5 becomes
 * INT32_MAX without an out-of-range conversion.
 */
#include "runtime/numbers/integer_argument.h"

#include <cmath>

int32_t int32_argument(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded >= INT32_MIN && rounded <= INT32_MAX)
        return static_cast<int32_t>(rounded);
    return rounded > 0 ? INT32_MAX : INT32_MIN;
}
