#include "runtime/numbers/integer_division.h"

#include <limits>

#include "runtime/errors/error_raise.h"

// Whether the processor would fault on this division: a zero divisor, or the
// one quotient that does not fit (the smallest value divided by -1), which
// faults the same way. Raising 11 then ends the process after its box.
template <typename T>
static bool division_faults(T dividend, T divisor)
{
    if (divisor == 0 || (divisor == -1 && dividend == std::numeric_limits<T>::min())) {
        error_raise(11);
        return true;
    }
    return false;
}

int32_t integer_divide(int32_t dividend, int32_t divisor)
{
    return division_faults(dividend, divisor) ? 0 : dividend / divisor;
}

int64_t integer_divide(int64_t dividend, int64_t divisor)
{
    return division_faults(dividend, divisor) ? 0 : dividend / divisor;
}

int32_t integer_remainder(int32_t dividend, int32_t divisor)
{
    return division_faults(dividend, divisor) ? 0 : dividend % divisor;
}

int64_t integer_remainder(int64_t dividend, int64_t divisor)
{
    return division_faults(dividend, divisor) ? 0 : dividend % divisor;
}
