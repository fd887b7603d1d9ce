// A program's number given where a statement takes an integer argument.
#pragma once

#include <cstdint>

// Rounded to the nearest integer (halves to even), then held to the 32-bit
// range: a value beyond it, an infinity or NaN becomes the nearest end of
// the range (NaN the lowest). The range is checked before converting, so
// nothing is left to the machine's conversion, and a statement that checks
// its argument refuses such a value as it would the value itself.
int32_t int32_argument(double value);
