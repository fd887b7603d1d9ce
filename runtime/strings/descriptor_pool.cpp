#include <cstdlib>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_descriptor.h"

descriptor_pool descriptors;

static void descriptor_block_new()
{
    descriptors.block = static_cast<string_descriptor*>(std::calloc(DESCRIPTOR_BLOCK_SIZE, sizeof(string_descriptor)));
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

void descriptor_free_stack_grow()
{
    auto* grown = static_cast<string_descriptor**>(
        std::realloc(descriptors.free_stack, uint64_t{descriptors.free_capacity} * 2 * sizeof(string_descriptor*)));
    if (!grown)
        error_raise(508);
    descriptors.free_stack = grown;
    descriptors.free_capacity *= 2;
}

uint32_t descriptor_free_count()
{
    return descriptors.free_top;
}
