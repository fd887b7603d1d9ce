#include "runtime/platform/x11/key_relay.h"

#include <atomic>

// A ring of one producer at a time and one consumer. The slots between
// `taken` and `put` are the window thread's; the others the producer's.
constexpr uint32_t RELAY_SLOTS = 256;
static relayed_key slots[RELAY_SLOTS];
// Writer: the thread that drains the runtime's connection (under the
// watch's drain lock).
static std::atomic<uint32_t> put{0};
// Writer: the window thread.
static std::atomic<uint32_t> taken{0};

bool key_relay_push(const relayed_key& key)
{
    const uint32_t at = put.load(std::memory_order_relaxed);
    if (at - taken.load(std::memory_order_acquire) == RELAY_SLOTS)
        return false;
    slots[at % RELAY_SLOTS] = key;
    put.store(at + 1, std::memory_order_release);
    return true;
}

bool key_relay_pop(relayed_key& key)
{
    const uint32_t at = taken.load(std::memory_order_relaxed);
    if (at == put.load(std::memory_order_acquire))
        return false;
    key = slots[at % RELAY_SLOTS];
    taken.store(at + 1, std::memory_order_release);
    return true;
}
