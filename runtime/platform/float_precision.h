// The precision the processor's own floating-point unit rounds to.
#pragma once

// Makes the x87 unit of the calling thread round to its full 64-bit
// mantissa, the precision the runtime's extended values and the program's
// single-precision expressions are computed in. Linux starts every thread
// that way; Windows x64 starts threads other than the first rounding to 53
// bits. Nothing to do where there is no x87 unit (extended values are then
// computed in software at 64 bits).
void platform_float_precision_extended();
