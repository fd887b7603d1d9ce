#include "runtime/keyboard/inkey.h"

#include <atomic>

#include "runtime/core/atomic_view.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/display_flags.h"
#include "runtime/core/poll_activity.h"
#include "runtime/core/program_wake.h"
#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/inkey_pacing.h"
#include "runtime/numbers/clock_ms.h"
#include "runtime/strings/string_create.h"

// The program's polls since its last key. Program thread only.
static inkey_pacing pacing;

static atomic_view<uint8_t> buffer_head()
{
    return atomic_view<uint8_t>(conventional_memory[0x41A]);
}

static bool key_waiting()
{
    // The tail is key intake's; the acquire makes the pushed key's bytes
    // visible.
    const atomic_view<uint8_t> tail(conventional_memory[0x41C]);
    return buffer_head().load(std::memory_order_relaxed) != tail.load(std::memory_order_acquire);
}

bool key_wait(int64_t bound_ms)
{
    // Taken before the check, so that a key pushed between the check and
    // the block cuts the wait short.
    const uint32_t seen = wake_sequence(program_wake);
    if (key_waiting())
        return true;
    program_wait(seen, bound_ms);
    return key_waiting();
}

string_descriptor* inkey()
{
    if (new_error)
        return string_new(0, true);
    // Programs poll INKEY$ in tight loops while they wait for a key.
    // Blocking here until key intake pushes one (or a bound passes) keeps
    // such a loop from taking a core, and the key is returned the moment it
    // arrives.
    if (!key_wait(inkey_pacing_bound(pacing, clock_ms(), poll_activity)))
        return string_new(0, true);
    inkey_pacing_key(pacing);
    atomic_view<uint8_t> head = buffer_head();
    const uint8_t at = head.load(std::memory_order_relaxed);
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
