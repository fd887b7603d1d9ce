// Creating, releasing and assigning strings. Every string built inside a
// statement is a temporary; temp_release at the statement's end releases
// them all, and string_assign consumes a temporary source.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// A heap string of that length, characters uninitialised.
string_descriptor* string_new(uint32_t length, bool temporary);
// The same in the low-memory area; a permanent one gets a header.
string_descriptor* string_new_low(uint32_t length, bool temporary);
// A read-only temporary over the characters, which are not copied.
string_descriptor* string_from_literal(const void* chars, int32_t length);
// As string_from_literal, up to the NUL; null gives "".
string_descriptor* string_from_cstr(const char* text);
// A fixed-length string over the caller's memory.
string_descriptor* string_new_fixed(uint8_t* memory, int32_t length, bool temporary);
// Registers d as a temporary.
string_descriptor* string_make_temporary(string_descriptor* d);
// Releases d; legal for permanent strings at any time.
void string_free(string_descriptor* d);
// Releases every temporary registered at or above mark; returns value, so
// that a condition's result can pass through the release.
int32_t temp_release(uint32_t mark, int32_t value);
// dst = src; consumes a temporary src.
string_descriptor* string_assign(string_descriptor* dst, string_descriptor* src);

// A temporary copy of the bytes (the common way runtime code returns text).
string_descriptor* string_temp_copy(const void* chars, int32_t length);
