#include "runtime/core/display_flags.h"

#include "runtime/core/process_flags.h"

std::atomic<int32_t> autodisplay{1};
std::atomic<int32_t> force_redraw{0};
std::atomic<int32_t> builder_hold{0};
std::atomic<uint8_t> snapshot_valid{0};
std::atomic<uint8_t> page_changed{0};
std::atomic<uint8_t> program_waiting{0};
wake_signal display_wake;

bool program_wait(uint32_t seen, int64_t timeout_ms)
{
    program_waiting.store(1);
    // A change made before the wait is now whole: the display loop may be
    // holding it back for the rest of its burst.
    if (page_changed.load() != 0)
        wake_notify(display_wake);
    const bool woken = wake_wait(program_wake, seen, timeout_ms);
    program_waiting.store(0);
    return woken;
}

void display_loop_wake()
{
    wake_notify(display_wake);
}

void display_flags_init()
{
    autodisplay.store(1);
    force_redraw.store(0);
    builder_hold.store(0);
    snapshot_valid.store(0);
    page_changed.store(0);
    program_waiting.store(0);
}

// The longest display_pause blocks at a time before it looks again.
constexpr int64_t HOLD_WAIT_BOUND_MS = 16;

// Whether display_pause took the hold, so display_resume gives it back.
// Program thread only.
static bool holding = false;

void display_pause()
{
    holding = false;
    if (autodisplay.load() == 0 || !display_loop_started.load())
        return;
    int32_t expected = 0;
    builder_hold.compare_exchange_strong(expected, 1);
    // A page change makes the display loop run a pass at once, and the pass
    // answers the hold first; the answer wakes this thread.
    display_page_changed();
    for (;;) {
        const uint32_t seen = wake_sequence(program_wake);
        if (builder_hold.load() == 2)
            break;
        program_wait(seen, HOLD_WAIT_BOUND_MS);
    }
    snapshot_valid.store(0);
    holding = true;
}

void display_resume()
{
    if (holding)
        builder_hold.store(0);
    holding = false;
}
