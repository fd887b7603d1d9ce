/*
 * Creates strings in the heap store, in the low area, or over memory the caller supplies.
 * Temporaries are registered for later release; other strings in the low area get a header
 * instead.
 */
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/temporaries.h"

string_descriptor* string_new(uint32_t length, bool temporary)
{
    return heap_string_take(length, temporary);
}

string_descriptor* string_new_low(uint32_t length, bool temporary)
{
    // Widened to 64 bits so that a large length cannot wrap the sum and pass the test.
    if (uint64_t{stores.low_used} + length > stores.low_top)
        low_area_compact(length);
    string_descriptor* d = descriptor_take();
    if (uint64_t{stores.low_used} + length > stores.low_top)
        low_area_compact(length);
    d->in_low_memory = 1;
    d->length = static_cast<int32_t>(length);
    d->chars = stores.low_base + stores.low_used;
    stores.low_used += length;
    // Appended as low_used advances, keeping the list in address order; grow_in_place measures its
    // room by the next live entry.
    string_list_append(stores.low_list, d, 509);
    if (temporary)
        temp_register(d);
    else
        low_header_take(d, 514);
    return d;
}

string_descriptor* string_new_fixed(uint8_t* memory, int32_t length, bool temporary)
{
    string_descriptor* d = descriptor_take();
    // The characters stay where the caller put them, so neither store's list gets an entry.
    d->chars = memory;
    d->length = length;
    d->is_fixed = 1;
    if (temporary)
        temp_register(d);
    else if (memory > stores.low_base && memory < stores.low_base + LOW_AREA_SIZE - 1)
        low_header_take(d, 515);
    return d;
}

string_descriptor* string_make_temporary(string_descriptor* d)
{
    temp_register(d);
    return d;
}

string_descriptor* string_temp_copy(const void* chars, int32_t length)
{
    string_descriptor* d = heap_string_take(static_cast<uint32_t>(length), true);
    bytes_copy(d->chars, static_cast<const uint8_t*>(chars), static_cast<size_t>(length));
    return d;
}
