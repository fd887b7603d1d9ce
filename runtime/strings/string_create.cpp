#include <cstring>

#include "runtime/strings/string_store.h"
#include "runtime/strings/strings.h"

string_descriptor* string_new(uint32_t length, bool temporary)
{
    if (heap_used + length + HEAP_SLACK > heap_size)
        heap_compact(size_t{length} + HEAP_SLACK);
    string_descriptor* d = descriptor_take();
    d->length = static_cast<int32_t>(length);
    d->chars = heap_base + heap_used;
    heap_used += length + HEAP_SLACK;
    string_list_append(heap_list, d, 510);
    if (temporary)
        temp_register(d);
    return d;
}

string_descriptor* string_new_low(uint32_t length, bool temporary)
{
    if (uint64_t{low_used} + length > low_top)
        low_area_compact(length);
    string_descriptor* d = descriptor_take();
    if (uint64_t{low_used} + length > low_top)
        low_area_compact(length);
    d->in_low_memory = 1;
    d->length = static_cast<int32_t>(length);
    d->chars = low_base + low_used;
    low_used += length;
    string_list_append(low_list, d, 509);
    if (temporary)
        temp_register(d);
    else
        low_header_take(d, 514);
    return d;
}

string_descriptor* string_from_literal(const void* chars, int32_t length)
{
    // Filled in one go: the flags are later read together, and a record
    // written field by field would stall that read on the pending stores.
    string_descriptor* d = descriptor_slot();
    *d = string_descriptor{.chars = static_cast<uint8_t*>(const_cast<void*>(chars)),
                           .length = length,
                           .is_read_only = 1};
    temp_register(d);
    return d;
}

string_descriptor* string_from_cstr(const char* text)
{
    return string_from_literal(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

string_descriptor* string_new_fixed(uint8_t* memory, int32_t length, bool temporary)
{
    string_descriptor* d = descriptor_take();
    d->chars = memory;
    d->length = length;
    d->is_fixed = 1;
    if (temporary)
        temp_register(d);
    else if (memory > low_base && memory < low_base + LOW_AREA_SIZE - 1)
        low_header_take(d, 515);
    return d;
}

string_descriptor* string_make_temporary(string_descriptor* d)
{
    temp_register(d);
    return d;
}

// Drops trailing empty entries and sets heap_used just past the last live
// string's slack.
static void heap_trim_end()
{
    while (heap_list.count > 0 && heap_list.entries[heap_list.count - 1] == EMPTY_ENTRY)
        --heap_list.count;
    if (heap_list.count == 0) {
        heap_used = 0;
        return;
    }
    const string_descriptor* last = heap_list.entries[heap_list.count - 1];
    size_t end = last->chars + last->length - heap_base + HEAP_SLACK;
    heap_used = end < heap_size ? end : heap_size;
}

void string_free(string_descriptor* d)
{
    // FIELD bindings are never made by this program, so there is no link to
    // undo; the field stays for the record's sake.
    d->field_link = nullptr;
    if (d->temp_slot != 0) {
        temp_list[d->temp_slot] = EMPTY_ENTRY;
        while (temp_count > 1 && temp_list[temp_count - 1] == EMPTY_ENTRY)
            --temp_count;
    }
    if (!d->is_fixed && !d->is_read_only) {
        if (d->in_low_memory) {
            low_list.entries[d->list_slot] = EMPTY_ENTRY;
            if (d->list_slot == low_list.count - 1)
                --low_list.count;
        } else {
            heap_list.entries[d->list_slot] = EMPTY_ENTRY;
            heap_trim_end();
        }
    }
    descriptor_recycle(d);
}

int32_t temp_release(uint32_t mark, int32_t value)
{
    while (temp_count > mark) {
        string_descriptor* d = temp_list[--temp_count];
        if (d != EMPTY_ENTRY) {
            // Cleared first so that string_free does not walk the list again.
            d->temp_slot = 0;
            string_free(d);
        }
    }
    return value;
}

string_descriptor* string_temp_copy(const void* chars, int32_t length)
{
    string_descriptor* d = string_new(static_cast<uint32_t>(length), true);
    if (length > 0)
        std::memcpy(d->chars, chars, length);
    return d;
}

void string_constants_init()
{
    low_top -= 8;
    std::memset(low_base + low_top, 0, 8);
    empty_string = string_new_low(0, false);
    one_space_string = string_new_low(1, false);
    one_space_string->chars[0] = ' ';
}
