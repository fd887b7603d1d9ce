// The temporary list: every string a statement builds is entered here in
// creation order, and the statement's end releases them all in one step
// (string_release.h). Text made at run time is wrapped as a read-only
// temporary (the program's own literals are constants, string_constants.h);
// wrapping and registering are inline, growing the list stays out of line.
// Program thread only (and start-up before it); nothing here is locked.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/strings/string_descriptor.h"

// Marks a released entry, in the temporary list and in the stores' lists.
inline string_descriptor* const EMPTY_ENTRY = reinterpret_cast<string_descriptor*>(~uintptr_t{0});

// The list's array (capacity + 1 entries; entry 0 is never used). Owned by
// the strings module.
struct temporary_list {
    string_descriptor** entries = nullptr;
    uint32_t capacity = 0;
};

extern temporary_list temporaries;

// The temporary list's count: temporaries 1 .. temp_count - 1 are live.
extern uint32_t temp_count;

// An empty list with room for `capacity` temporaries (the strings' start).
void temporaries_init(uint32_t capacity);
// Doubles the temporary list (critical error 511 when it cannot).
[[gnu::cold, gnu::noinline]] void temp_list_grow();

// The slot that the next temporary will take, once the list has room.
inline uint32_t temp_next_slot()
{
    if (temp_count > temporaries.capacity) [[unlikely]]
        temp_list_grow();
    return temp_count;
}
inline void temp_enlist(string_descriptor* d)
{
    temporaries.entries[temp_count++] = d;
}
// Registers a descriptor made elsewhere as a temporary.
inline void temp_register(string_descriptor* d)
{
    d->temp_slot = static_cast<int32_t>(temp_next_slot());
    temp_enlist(d);
    d->is_temporary = 1;
}

// Empties a temporary's entry; the count drops past trailing empty entries
// so that the statement's release has less to walk.
inline void temp_unlist(uint32_t slot)
{
    temporaries.entries[slot] = EMPTY_ENTRY;
    while (temp_count > 1 && temporaries.entries[temp_count - 1] == EMPTY_ENTRY)
        --temp_count;
}

// A read-only temporary over the characters, which are not copied.
inline string_descriptor* string_from_literal(const void* chars, int32_t length)
{
    // Filled in one go: the flags are later read together, and a record
    // written field by field would stall that read on the pending stores.
    const uint32_t temp_slot = temp_next_slot();
    string_descriptor* d = descriptor_slot();
    *d = string_descriptor{.chars = static_cast<uint8_t*>(const_cast<void*>(chars)),
                           .length = length,
                           .is_temporary = 1,
                           .temp_slot = static_cast<int32_t>(temp_slot),
                           .is_read_only = 1};
    temp_enlist(d);
    return d;
}
// As string_from_literal, up to the NUL; null gives "".
inline string_descriptor* string_from_cstr(const char* text)
{
    return string_from_literal(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}
