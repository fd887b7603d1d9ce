// The record behind every string value, and the pool descriptors come from.
// Strings are byte strings: a length and that many bytes, no terminator.
// Program thread only (and start-up before it); nothing here is locked.
#pragma once

#include <cstdint>

struct string_descriptor {
    uint8_t* chars = nullptr;              // first character; no terminator
    int32_t length = 0;                    // bytes, never negative
    uint8_t in_low_memory = 0;             // characters in the low-memory area
    uint8_t* low_memory_header = nullptr;  // 4-byte header in the low area, or null
    uint32_t low_memory_header_offset = 0; // that header's offset from the area base
    int32_t list_slot = 0;                 // entry in its store's string list
    uint8_t is_temporary = 0;              // released by temp_release or its consumer
    int32_t temp_slot = 0;                 // entry in the temporary list; 0 = none
    uint8_t is_fixed = 0;                  // fixed length over someone else's memory
    uint8_t is_read_only = 0;              // wraps a literal; never written or released
    void* field_link = nullptr;            // FIELD binding to a RANDOM record buffer
};

constexpr uint32_t DESCRIPTOR_BLOCK_SIZE = 65536;

// Where descriptors come from: the current block, carved in order, and the
// free stack of released ones, which is used first. Blocks are never given
// back. Owned by the strings module; here so that taking and recycling a
// descriptor, which every temporary does, inline into their callers.
struct descriptor_pool {
    string_descriptor* block = nullptr;
    uint32_t block_used = DESCRIPTOR_BLOCK_SIZE;
    string_descriptor** free_stack = nullptr;
    uint32_t free_top = 0;
    uint32_t free_capacity = 0;
};

extern descriptor_pool descriptors;

// The rare halves: a fresh block when the stack is empty and the block used
// up, and a doubled free stack when it is full.
// Kept out of line so that the inlined fast paths stay small.
[[gnu::cold, gnu::noinline]] string_descriptor* descriptor_from_block();
[[gnu::cold, gnu::noinline]] void descriptor_free_stack_grow();

// A descriptor's storage, reused ones first; its contents are stale, for a
// caller that fills every field at once.
inline string_descriptor* descriptor_slot()
{
    if (descriptors.free_top > 0) [[likely]]
        return descriptors.free_stack[--descriptors.free_top];
    return descriptor_from_block();
}
// A zero-filled descriptor.
inline string_descriptor* descriptor_take()
{
    string_descriptor* d = descriptor_slot();
    *d = string_descriptor{};
    return d;
}
// Back to the free stack.
inline void descriptor_recycle(string_descriptor* d)
{
    if (descriptors.free_top == descriptors.free_capacity) [[unlikely]]
        descriptor_free_stack_grow();
    descriptors.free_stack[descriptors.free_top++] = d;
}

// An array of descriptor pointers (the free stack, the temporary list, a
// store's list) reallocated to `entries` entries; when that passes `limit`
// or memory runs out, the critical error ends the process.
string_descriptor** descriptor_array_resize(string_descriptor** array, uint64_t entries, uint64_t limit,
                                            int critical_number);

// Descriptors waiting on the free stack (for tests and measurements).
uint32_t descriptor_free_count();

void descriptor_pool_init();

// A disposable temporary may be rewritten in place and handed back as an
// operation's result instead of being copied.
inline bool string_is_disposable(const string_descriptor* d)
{
    return d->is_temporary && !d->is_fixed && !d->is_read_only && !d->in_low_memory;
}
