// Run-time error numbers: their messages and the critical errors with the
// boxes they show.
#pragma once

#include <cstdint>

// The message of an error number; "Unprintable error" for numbers without one.
const char* error_message(uint32_t number);

struct critical_error {
    int32_t number;
    const char* caption;
    const char* text;
};

// The box of an error that is critical when raised, or null.
const critical_error* critical_error_find(int32_t number);

// Errors reported as critical by the dispatcher (the memory-block errors).
bool error_critical_at_dispatch(uint32_t number);
