// Integer division (\ and MOD) of the program's integers. The divisor is
// checked before dividing, so a zero divisor is critical error 11 "Division
// by zero" raised on the program thread, not a processor fault.
#pragma once

#include <cstdint>

// Quotient truncated toward zero.
int32_t integer_divide(int32_t dividend, int32_t divisor);
int64_t integer_divide(int64_t dividend, int64_t divisor);
// Remainder with the dividend's sign.
int32_t integer_remainder(int32_t dividend, int32_t divisor);
int64_t integer_remainder(int64_t dividend, int64_t divisor);
