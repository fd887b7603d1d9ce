#include <cstdlib>
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_descriptor.h"

static string_descriptor* current_block = nullptr;
static uint32_t block_used = DESCRIPTOR_BLOCK_SIZE;
static string_descriptor** free_stack = nullptr;
static uint32_t free_top = 0;
static uint32_t free_capacity = 0;

static void descriptor_block_new()
{
    current_block = static_cast<string_descriptor*>(std::calloc(DESCRIPTOR_BLOCK_SIZE, sizeof(string_descriptor)));
    // No error number belongs to a lost descriptor block; it is out of
    // memory all the same.
    if (!current_block)
        error_raise(508);
    block_used = 0;
}

void descriptor_pool_init()
{
    descriptor_block_new();
    free_capacity = DESCRIPTOR_BLOCK_SIZE;
    free_stack = static_cast<string_descriptor**>(std::malloc(free_capacity * sizeof(string_descriptor*)));
    if (!free_stack)
        error_raise(508);
    free_top = 0;
}

string_descriptor* descriptor_slot()
{
    if (free_top > 0)
        return free_stack[--free_top];
    if (block_used == DESCRIPTOR_BLOCK_SIZE)
        descriptor_block_new();
    return &current_block[block_used++];
}

void descriptor_recycle(string_descriptor* d)
{
    if (free_top == free_capacity) {
        auto* grown = static_cast<string_descriptor**>(
            std::realloc(free_stack, uint64_t{free_capacity} * 2 * sizeof(string_descriptor*)));
        if (!grown)
            error_raise(508);
        free_stack = grown;
        free_capacity *= 2;
    }
    free_stack[free_top++] = d;
}

uint32_t descriptor_free_count()
{
    return free_top;
}
