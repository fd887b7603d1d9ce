// The string stores' record, its start and its upkeep: lists kept in
// address order, compaction, and the low area's headers.
#include "runtime/strings/string_stores.h"

#include <cstdlib>
#include <cstring>

#include "runtime/errors/error_raise.h"

// Holds string characters in a growing heap and a fixed low area, each with a list of its strings.
// Because a list is in address order, one pass can slide characters down without overwriting any
// not yet moved. Descriptors stay put while their chars and list_slot change, so a raw character
// pointer may go stale when an allocation compacts. string_stores_init must run before the rest.
string_stores stores;

static void string_list_init(string_list& list)
{
    list.capacity = STRING_LIST_INITIAL_CAPACITY;
    list.count = 0;
    // The extra entry is needed because a list counts as full only once count exceeds capacity, so
    // index capacity is still written.
    list.entries = static_cast<string_descriptor**>(std::malloc((list.capacity + 1) * sizeof(string_descriptor*)));
}

void string_stores_init()
{
    descriptor_pool_init();
    string_list_init(stores.heap_list);
    string_list_init(stores.low_list);
    temporaries_init(STRING_LIST_INITIAL_CAPACITY);
    stores.heap_size = STRING_HEAP_INITIAL_SIZE;
    stores.heap_base = static_cast<uint8_t*>(std::malloc(stores.heap_size));
    stores.heap_used = 0;
    stores.low_used = LOW_AREA_UNUSED;
    stores.low_top = LOW_AREA_SIZE;
}

void string_list_append(string_list& list, string_descriptor* d, int critical_number)
{
    if (list.count > list.capacity)
        string_list_compact(list, critical_number);
    // Read after the compaction, which lowers count when it squeezes out empty entries.
    d->list_slot = list.count;
    list.entries[list.count++] = d;
}

void string_list_compact(string_list& list, int critical_number)
{
    int32_t live = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        string_descriptor* d = list.entries[i];
        if (d == EMPTY_ENTRY)
            continue;
        // Release finds the entry through list_slot, so the slot must follow the move.
        d->list_slot = live;
        list.entries[live++] = d;
    }
    list.count = live;
    // With capacity 65535, 32767 live entries are enough to double it to 131070; below that, the
    // squeeze alone has made room.
    if (live >= list.capacity / 2) {
        const int64_t capacity = int64_t{list.capacity} * 2;
        list.entries = descriptor_array_resize(list.entries, capacity + 1, INT32_MAX, critical_number);
        list.capacity = static_cast<int32_t>(capacity);
    }
}

void heap_compact(size_t need)
{
    if (stores.heap_list.count > 0) {
        uint8_t* cursor = stores.heap_base;
        // Stays 0 if every entry turns out to be empty.
        stores.heap_used = 0;
        for (int32_t i = 0; i < stores.heap_list.count; ++i) {
            string_descriptor* d = stores.heap_list.entries[i];
            if (d == EMPTY_ENTRY)
                continue;
            // Small gaps are left alone: moving a string to win 32 bytes back
            // costs more than the bytes are worth.
            if (d->chars > cursor + HEAP_SLACK) {
                std::memmove(cursor, d->chars, d->length);
                d->chars = cursor;
            }
            cursor = d->chars + d->length;
            stores.heap_used = cursor - stores.heap_base;
        }
    }
    // Growth depends on live bytes after the squeeze: in a heap of 1048576 with need 132, 500000
    // used bytes return here, while 600000 grow it to 2097284.
    if (need + 2 * stores.heap_used + HEAP_SLACK < stores.heap_size)
        return;
    size_t grown_size = need + 2 * stores.heap_size;
    auto* grown = static_cast<uint8_t*>(std::realloc(stores.heap_base, grown_size));
    if (!grown)
        error_raise(512);
    if (grown != stores.heap_base) {
        for (int32_t i = 0; i < stores.heap_list.count; ++i) {
            string_descriptor* d = stores.heap_list.entries[i];
            // Keeps each string's offset from the old base, so heap_base may be replaced only
            // after this loop.
            if (d != EMPTY_ENTRY)
                d->chars = grown + (d->chars - stores.heap_base);
        }
    }
    stores.heap_base = grown;
    stores.heap_size = grown_size;
}

void low_area_compact(uint32_t need)
{
    uint8_t* cursor = stores.low_base + LOW_AREA_UNUSED;
    stores.low_used = LOW_AREA_UNUSED;
    for (int32_t i = 0; i < stores.low_list.count; ++i) {
        string_descriptor* d = stores.low_list.entries[i];
        if (d == EMPTY_ENTRY)
            continue;
        if (d->chars != cursor) {
            std::memmove(cursor, d->chars, d->length);
            d->chars = cursor;
            // The header stores the offset, which has just changed.
            low_header_update(d);
        }
        cursor += d->length;
        stores.low_used += d->length;
    }
    // Widened to 64 bits so that a huge need cannot wrap round and pass.
    if (uint64_t{stores.low_used} + need > stores.low_top)
        error_raise(513);
}

void low_header_update(string_descriptor* d)
{
    if (!d->low_memory_header)
        return;
    auto length = static_cast<uint16_t>(d->length);
    auto offset = static_cast<uint16_t>(d->chars - stores.low_base);
    uint8_t* h = d->low_memory_header;
    // Low byte first: length 5 at offset 300 is written as 5, 0, 44, 1.
    h[0] = length & 0xFF;
    h[1] = length >> 8;
    h[2] = offset & 0xFF;
    h[3] = offset >> 8;
}

void low_header_take(string_descriptor* d, int critical_number)
{
    stores.low_top -= 4;
    // Headers may touch the characters but not overlap them.
    if (stores.low_top < stores.low_used)
        error_raise(critical_number);
    d->low_memory_header_offset = stores.low_top;
    d->low_memory_header = stores.low_base + stores.low_top;
    low_header_update(d);
}
