// Giving strings back: the statement's release of its temporaries, and
// string_free. Literals and fixed-length strings own no store space, so
// their descriptors go straight back to the pool inline; heap and
// low-memory strings call out to give their characters back.
// Program thread only (and start-up before it); nothing here is locked.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"
#include "runtime/strings/temporaries.h"

// Releases d; legal for permanent strings at any time.
void string_free(string_descriptor* d);

// Gives a heap or low-memory string's characters back to its store and
// recycles its descriptor; its temporary entry is dealt with already.
[[gnu::noinline]] void string_store_release(string_descriptor* d);

// string_free after the temporary entry is dealt with. Literals and
// fixed-length strings own no store space: their descriptor goes straight
// back to the pool.
inline void string_release(string_descriptor* d)
{
    if (d->is_fixed | d->is_read_only)
        descriptor_recycle(d);
    else
        string_store_release(d);
}

// Releases every temporary registered at or above mark; returns value, so
// that a condition's result can pass through the release.
inline int32_t temp_release(uint32_t mark, int32_t value)
{
    // Each entry leaves the list as the count drops past it, so string_free's
    // emptying of the entry and its walk back over empty ones are not needed;
    // nor does a release touch the list, so the count and the array stay in
    // registers for the walk.
    string_descriptor** const entries = temporaries.entries;
    uint32_t count = temp_count;
    while (count > mark) {
        string_descriptor* d = entries[--count];
        if (d != EMPTY_ENTRY)
            string_release(d);
    }
    temp_count = count;
    return value;
}
