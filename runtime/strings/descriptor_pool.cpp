#include <cstdlib>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_descriptor.h"

descriptor_pool descriptors;

// Not cleared: every descriptor is written whole as it is taken. Cleared,
// the block cost the page's start about 2 ms: WebAssembly's allocator
// clears the 2.6 MB that calloc returns, touching every page of it, where
// the desktop's takes fresh zero pages from the system.
static void descriptor_block_new()
{
    descriptors.block = static_cast<string_descriptor*>(std::malloc(DESCRIPTOR_BLOCK_SIZE * sizeof(string_descriptor)));
    // No error number belongs to a lost descriptor block; it is out of
    // memory all the same.
    if (!descriptors.block)
        error_raise(508);
    descriptors.block_used = 0;
}

void descriptor_pool_init()
{
    descriptor_block_new();
    descriptors.free_capacity = DESCRIPTOR_BLOCK_SIZE;
    descriptors.free_stack =
        static_cast<string_descriptor**>(std::malloc(descriptors.free_capacity * sizeof(string_descriptor*)));
    if (!descriptors.free_stack)
        error_raise(508);
    descriptors.free_top = 0;
}

string_descriptor* descriptor_from_block()
{
    if (descriptors.block_used == DESCRIPTOR_BLOCK_SIZE)
        descriptor_block_new();
    return &descriptors.block[descriptors.block_used++];
}

string_descriptor** descriptor_array_resize(string_descriptor** array, uint64_t entries, uint64_t limit,
                                            int critical_number)
{
    // The limit is tested before the byte count is computed, and a refused size takes the same
    // path as a failed allocation.
    auto* resized = entries <= limit
                        ? static_cast<string_descriptor**>(std::realloc(array, entries * sizeof(string_descriptor*)))
                        : nullptr;
    if (!resized)
        error_raise(critical_number);
    return resized;
}

void descriptor_free_stack_grow()
{
    // Doubling in 64 bits keeps 2^31 * 2 from wrapping to 0, so the limit check can refuse it.
    const uint64_t capacity = uint64_t{descriptors.free_capacity} * 2;
    descriptors.free_stack = descriptor_array_resize(descriptors.free_stack, capacity, UINT32_MAX, 508);
    descriptors.free_capacity = static_cast<uint32_t>(capacity);
}

uint32_t descriptor_free_count()
{
    return descriptors.free_top;
}
