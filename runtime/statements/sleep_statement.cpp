#include "runtime/statements/sleep_statement.h"

#include <algorithm>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/statements/event_check.h"

// The longest the wait blocks before it looks again. Keys, Pause, Break and
// the end of the program wake it at once; the bound only keeps the event
// check running for anything that does not.
constexpr int64_t SLEEP_WAIT_BOUND_MS = 100;

void sleep_seconds(int32_t seconds, bool given)
{
    if (new_error)
        return;
    sleep_wake.store(0);
    const int64_t start = given ? clock_ms() : 0;
    const double wait = (given ? seconds : 0) * 1000.0;
    for (;;) {
        const uint32_t seen = wake_sequence(program_wake);
        event_check(0);
        if (sleep_wake.load() || stop_flag.load())
            return;
        int64_t bound = SLEEP_WAIT_BOUND_MS;
        if (wait > 0) {
            const int64_t now = clock_ms();
            if (now < start || now - start >= wait)
                return;
            const int64_t remaining = static_cast<int64_t>(wait - static_cast<double>(now - start));
            bound = std::clamp<int64_t>(remaining, 1, SLEEP_WAIT_BOUND_MS);
        }
        program_wait(seen, bound);
    }
}
