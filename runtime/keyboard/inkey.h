// INKEY$: the next key waiting in the BIOS key buffer.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// A temporary of one character, two (0 and the scan code) for an extended
// key, or empty when no key waits or an error is pending.
string_descriptor* inkey();

// Blocks until a key waits in the buffer, something else wakes the program
// (Pause, Break, its end) or bound_ms pass; true when a key waits.
bool key_wait(int64_t bound_ms);
