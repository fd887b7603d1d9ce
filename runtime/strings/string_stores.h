// The inside of the string stores, for the strings module and its own tests:
// where characters live and the lists that keep them in address order.
// Program thread only (and start-up before it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/conventional_memory.h"
#include "runtime/strings/string_descriptor.h"
#include "runtime/strings/temporaries.h"

// A store's list of strings (heap list, low-memory list): entries in
// address order, released ones holding EMPTY_ENTRY. The array has
// capacity + 1 entries.
struct string_list {
    string_descriptor** entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

constexpr int32_t STRING_LIST_INITIAL_CAPACITY = 65535;
constexpr size_t STRING_HEAP_INITIAL_SIZE = 1048576;
constexpr uint32_t HEAP_SLACK = 32;
constexpr uint32_t LOW_AREA_OFFSET = 0x500;
constexpr uint32_t LOW_AREA_SIZE = 65536;
constexpr uint32_t LOW_AREA_UNUSED = 256;

struct string_stores {
    // The string heap.
    uint8_t* heap_base = nullptr;
    size_t heap_size = 0;
    size_t heap_used = 0;       // offset of the first byte after the last allocation
    string_list heap_list;
    // The low-memory string area, inside the conventional memory block.
    uint8_t* low_base = conventional_memory + LOW_AREA_OFFSET;
    uint32_t low_used = LOW_AREA_UNUSED;  // characters grow upwards from 256
    uint32_t low_top = LOW_AREA_SIZE;     // headers grow downwards from here
    string_list low_list;
};

extern string_stores stores;

// The stores empty, the descriptor pool and the temporary list ready: the
// first half of strings_start (string_store.h), which then makes the
// constant strings in them.
void string_stores_init();

// Appends a descriptor to a store's list, compacting the list first when full.
void string_list_append(string_list& list, string_descriptor* d, int critical_number);
// Squeezes out empty entries; doubles the capacity when half or more is live.
void string_list_compact(string_list& list, int critical_number);

// Moves heap strings down over holes wider than the slack, and grows the
// heap when it stays more than half full for the need.
void heap_compact(size_t need);
// Moves low-memory strings down over every hole; the area never grows.
void low_area_compact(uint32_t need);

// Writes a low-memory string's header (length, offset) if it has one.
void low_header_update(string_descriptor* d);
// Takes a 4-byte header below low_top for d.
void low_header_take(string_descriptor* d, int critical_number);

// string_new itself, inline for the strings module's own operations, which
// make a heap temporary for nearly every result.
inline string_descriptor* heap_string_take(uint32_t length, bool temporary)
{
    if (stores.heap_used + length + HEAP_SLACK > stores.heap_size)
        heap_compact(size_t{length} + HEAP_SLACK);
    string_list& list = stores.heap_list;
    if (list.count > list.capacity) [[unlikely]]
        string_list_compact(list, 510);
    const uint32_t temp_slot = temporary ? temp_next_slot() : 0;
    // Filled in one go, like a literal's descriptor: the flags are read
    // together soon after.
    string_descriptor* d = descriptor_slot();
    *d = string_descriptor{.chars = stores.heap_base + stores.heap_used,
                           .length = static_cast<int32_t>(length),
                           .list_slot = list.count,
                           .is_temporary = temporary,
                           .temp_slot = static_cast<int32_t>(temp_slot)};
    stores.heap_used += length + HEAP_SLACK;
    list.entries[list.count++] = d;
    if (temporary)
        temp_enlist(d);
    return d;
}

// Copies n bytes between strings that do not overlap. Most strings here are
// a few characters long, where a library call costs more than the copy.
inline void bytes_copy(uint8_t* to, const uint8_t* from, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 16) {
        std::memcpy(to, from, n);
    }
}
