// The program thread's extended arithmetic keeps its 64-bit mantissa on a
// thread the platform started with a coarser x87 precision.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <thread>

#include "runtime/core/extended.h"
#include "runtime/platform/float_precision.h"
#include "tests/thread_of_its_own.h"

// 1 + 2^-60: exact with a 64-bit mantissa, 1 when rounded to 53 bits.
static bool sum_keeps_64_bits()
{
    volatile double small = 0x1p-60;
    const extended one = 1.0;
    return one + extended{small} != one;
}

TEST(FloatPrecision, ExtendedSumsKeep64BitsOnAThreadStartedAt53)
{
    SKIP_WITHOUT_THREADS();
    bool coarse_before = false, kept_after = false;
    std::thread worker([&] {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && !defined(DQ7_SOFTWARE_EXTENDED)
        // What Windows x64 gives a new thread: precision control 10 (53 bits).
        uint16_t control = 0;
        asm volatile("fnstcw %0" : "=m"(control));
        control = static_cast<uint16_t>((control & ~0x0300u) | 0x0200u);
        asm volatile("fldcw %0" : : "m"(control));
        coarse_before = !sum_keeps_64_bits();
#else
        coarse_before = true;  // extended in software: no x87 unit takes part
#endif
        platform_float_precision_extended();
        kept_after = sum_keeps_64_bits();
    });
    worker.join();
    EXPECT_TRUE(coarse_before);
    EXPECT_TRUE(kept_after);
}
