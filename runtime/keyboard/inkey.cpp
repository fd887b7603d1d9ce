#include "runtime/keyboard/inkey.h"

#include <atomic>

#include "runtime/core/conventional_memory.h"
#include "runtime/errors/error_raise.h"
#include "runtime/platform/threads.h"
#include "runtime/strings/strings.h"

string_descriptor* inkey()
{
    if (new_error)
        return string_new(0, true);
    std::atomic_ref<uint8_t> head(conventional_memory[0x41A]);
    std::atomic_ref<uint8_t> tail(conventional_memory[0x41C]);
    const uint8_t at = head.load(std::memory_order_relaxed);
    if (at == tail.load(std::memory_order_acquire)) {
        // Programs poll INKEY$ in tight loops while they wait for a key; a
        // millisecond's sleep when none waits keeps such a loop from taking
        // a whole core, and a waiting key is still returned at once.
        platform_sleep_ms(1);
        return string_new(0, true);
    }
    const uint8_t character = conventional_memory[0x400 + at];
    const uint8_t scan = conventional_memory[0x400 + at + 1];
    string_descriptor* key;
    if (character == 0 && scan != 0) {
        key = string_new(2, true);
        key->chars[0] = 0;
        key->chars[1] = scan;
    } else {
        key = string_new(1, true);
        key->chars[0] = character;
    }
    const uint8_t next = at + 2 == 0x3E ? 0x1E : at + 2;
    head.store(next, std::memory_order_release);
    return key;
}
