#include "runtime/platform/float_precision.h"

#include <cstdint>

void platform_float_precision_extended()
{
#if defined(__x86_64__) || defined(__i386__)
    // Precision control is bits 8-9 of the control word; 11 is 64 bits.
    uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | 0x0300u);
    asm volatile("fldcw %0" : : "m"(control));
#endif
}
