// The stores string characters live in: the string heap and the low-memory
// string area, each with a list of its strings in address order, and the
// temporary list that statements release in one step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// Marks an entry whose string was released.
inline string_descriptor* const EMPTY_ENTRY = reinterpret_cast<string_descriptor*>(~uintptr_t{0});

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

// The string heap.
extern uint8_t* heap_base;
extern size_t heap_size;
extern size_t heap_used;   // offset of the first byte after the last allocation
extern string_list heap_list;

// The low-memory string area, inside the conventional memory block.
extern uint8_t* low_base;
extern uint32_t low_used;  // characters grow upwards from 256
extern uint32_t low_top;   // headers grow downwards from here
extern string_list low_list;

// The temporary list, in creation order; entry 0 is never used.
extern string_descriptor** temp_list;
extern uint32_t temp_count;
extern uint32_t temp_capacity;

// The constant strings made at start-up.
extern string_descriptor* empty_string;      // "", used to end a PRINT line
extern string_descriptor* one_space_string;  // " ", used to reach the next zone

// Allocates the stores (before the conventional memory block is cleared).
void string_stores_init();
// Reserves the low area's top 8 bytes and makes the two constant strings
// (after the conventional memory block is cleared).
void string_constants_init();

// The strings' start: the stores, then the constants. The conventional
// memory block must be clear by then, since the constants live in its low area.
void strings_start();

// Appends a descriptor to a store's list, compacting the list first when full.
void string_list_append(string_list& list, string_descriptor* d, int critical_number);
// Squeezes out empty entries; doubles the capacity when half or more is live.
void string_list_compact(string_list& list, int critical_number);

// Moves heap strings down over holes wider than the slack, and grows the
// heap when it stays more than half full for the need.
void heap_compact(size_t need);
// Moves low-memory strings down over every hole; the area never grows.
void low_area_compact(uint32_t need);

// Registers a descriptor in the temporary list.
void temp_register(string_descriptor* d);

// Writes a low-memory string's header (length, offset) if it has one.
void low_header_update(string_descriptor* d);
// Takes a 4-byte header below low_top for d.
void low_header_take(string_descriptor* d, int critical_number);
