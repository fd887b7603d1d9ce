#include "runtime/keyboard/inkey.h"

#include <atomic>

#include "runtime/core/conventional_memory.h"
#include "runtime/core/wake_signal.h"
#include "runtime/errors/error_raise.h"
#include "runtime/strings/strings.h"

// The longest INKEY$ waits for a key before it returns the empty string: a
// program that polls while it does other work still runs its loop about
// sixty times a second, and Pause, Break and the program's end wake the
// wait at once.
constexpr int64_t INKEY_WAIT_BOUND_MS = 16;

string_descriptor* inkey()
{
    if (new_error)
        return string_new(0, true);
    std::atomic_ref<uint8_t> head(conventional_memory[0x41A]);
    std::atomic_ref<uint8_t> tail(conventional_memory[0x41C]);
    const uint8_t at = head.load(std::memory_order_relaxed);
    const uint32_t seen = wake_sequence(program_wake);
    if (at == tail.load(std::memory_order_acquire)) {
        // Programs poll INKEY$ in tight loops while they wait for a key.
        // Blocking here until key intake pushes one (or a short bound
        // passes) keeps such a loop from taking a core, and the key is
        // returned the moment it arrives.
        wake_wait(program_wake, seen, INKEY_WAIT_BOUND_MS);
        if (at == tail.load(std::memory_order_acquire))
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
