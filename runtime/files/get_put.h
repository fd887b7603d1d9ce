// GET and PUT of raw variable bytes at byte (BINARY) or record (RANDOM)
// positions, and LOF, EOF, SEEK and LOC.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

struct byte_span {
    int64_t address;     // first byte of the variable
    int32_t byte_count;  // bytes to transfer
};

// Builds a span in `place` (a negative count becomes 0) and returns it.
byte_span* byte_span_make(void* address, int32_t byte_count, byte_span* place);

void file_get(int32_t number, int64_t position, const byte_span* span, bool position_given);
void file_put(int32_t number, int64_t position, const byte_span* span, bool position_given);
void file_get_string(int32_t number, int64_t position, string_descriptor* s, bool position_given);
void file_put_string(int32_t number, int64_t position, const string_descriptor* s, bool position_given);

int64_t file_lof(int32_t number);
int32_t file_eof(int32_t number);
void file_seek_statement(int32_t number, int64_t position);
int64_t file_seek_function(int32_t number);
int64_t file_loc(int32_t number);
