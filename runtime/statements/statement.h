// The statement protocol of a program body. Every statement ends with
// statement_end; numbered line labels are steps of their own.
#pragma once

#include <cstdint>

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/statements/event_check.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/temporaries.h"

// End of a statement at source line `line`: releases the statement's
// temporaries and runs the event check when something is pending. The only
// cost otherwise is the release and one flag test.
inline void statement_end(uint32_t line)
{
    if (temp_count > temp_mark)
        temp_release(temp_mark, 0);
    if (event_pending.load(std::memory_order_relaxed))
        event_check(line);
}

// A numbered line label.
inline void label_step(uint32_t line)
{
    if (event_pending.load(std::memory_order_relaxed))
        event_check(line);
}

// An IF condition: a comparison that raised an error counts as true, so the
// THEN branch runs after the error dialog.
inline bool condition(bool holds)
{
    return holds || new_error != 0;
}

// A condition over strings: the comparison's temporaries are released
// before the branch is taken.
inline bool string_condition(int32_t truth)
{
    return condition(temp_release(temp_mark, truth) != 0);
}
