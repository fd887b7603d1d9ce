// Wake signals between threads: a condition variable under the signal's
// lock (the single-thread build has its own, runtime/platform/web).
#include "runtime/platform/wake_signal.h"

#include <chrono>

void wake_notify(wake_signal& signal)
{
    signal.sequence.fetch_add(1, std::memory_order_acq_rel);
    // The empty critical section orders the bump with a waiter that has
    // checked the sequence but not yet blocked: it either sees the new value
    // or is blocked in time to be notified.
    { std::lock_guard<std::mutex> hold(signal.lock); }
    signal.changed.notify_all();
}

bool wake_wait(wake_signal& signal, uint32_t seen, int64_t timeout_ms)
{
    std::unique_lock<std::mutex> hold(signal.lock);
    return signal.changed.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                   [&] { return signal.sequence.load(std::memory_order_acquire) != seen; });
}
