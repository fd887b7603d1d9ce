// INKEY$: the next key waiting in the BIOS key buffer.
#pragma once

#include "runtime/strings/string_descriptor.h"

// A temporary of one character, two (0 and the scan code) for an extended
// key, or empty when no key waits or an error is pending.
string_descriptor* inkey();
