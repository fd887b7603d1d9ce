// Making strings: on the heap, in the low-memory area, over the caller's
// memory, and as temporary copies. Every string built inside a statement is
// a temporary; temp_release at the statement's end releases them all
// (string_release.h), and string_assign consumes a temporary source
// (string_assign.h).
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// A heap string of that length, characters uninitialised.
string_descriptor* string_new(uint32_t length, bool temporary);
// The same in the low-memory area; a permanent one gets a header.
string_descriptor* string_new_low(uint32_t length, bool temporary);
// A fixed-length string over the caller's memory.
string_descriptor* string_new_fixed(uint8_t* memory, int32_t length, bool temporary);
// Registers d as a temporary.
string_descriptor* string_make_temporary(string_descriptor* d);

// A temporary copy of the bytes (the common way runtime code returns text).
string_descriptor* string_temp_copy(const void* chars, int32_t length);
