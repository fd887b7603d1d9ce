#include "runtime/statements/sleep_statement.h"

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/platform/threads.h"
#include "runtime/statements/event_check.h"

void sleep_seconds(int32_t seconds, bool given)
{
    if (new_error)
        return;
    sleep_wake.store(0);
    const int64_t start = given ? clock_ms() : 0;
    const double wait = (given ? seconds : 0) * 1000.0;
    for (;;) {
        event_check(0);
        if (sleep_wake.load() || stop_flag.load())
            return;
        if (wait <= 0) {
            platform_sleep_ms(9);
            continue;
        }
        const int64_t now = clock_ms();
        if (now < start || now - start >= wait)
            return;
        int64_t remaining = static_cast<int64_t>(wait - static_cast<double>(now - start));
        if (remaining == 0)
            remaining = 1;
        if (remaining > 9) {
            platform_sleep_ms(9);
            continue;
        }
        platform_sleep_ms(static_cast<unsigned>(remaining));
        return;
    }
}
