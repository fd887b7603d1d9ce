// Characters and counts: CHR$, ASC, LEN, SPACE$, STRING$ and INSTR. Those
// that return a number leave their arguments to the statement's
// temp_release. Positions are 1-based.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// One of the 256 constant one-character strings (an empty temporary on error).
string_descriptor* string_chr(int32_t code);
int32_t string_asc(const string_descriptor* s);
int32_t string_asc_at(const string_descriptor* s, uint32_t position);
int32_t string_len(const string_descriptor* s);
string_descriptor* string_space(int32_t count);
string_descriptor* string_repeat(int32_t count, uint8_t byte);
int32_t string_instr(int32_t start, const string_descriptor* haystack, const string_descriptor* needle,
                     bool start_given);
