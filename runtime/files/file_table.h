// Files by number: OPEN, CLOSE and FREEFILE over the stream layer.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// OPEN modes as given, and as stored on the stream.
constexpr int32_t MODE_NONE = 0;
constexpr int32_t MODE_RANDOM = 1;
constexpr int32_t MODE_BINARY = 2;
constexpr int32_t MODE_INPUT = 3;
constexpr int32_t MODE_OUTPUT = 4;
constexpr int32_t MODE_APPEND = 5;

// ACCESS clause codes.
constexpr int32_t ACCESS_CLAUSE_NONE = 0;
constexpr int32_t ACCESS_CLAUSE_READ_WRITE = 1;
constexpr int32_t ACCESS_CLAUSE_READ_ONLY = 2;
constexpr int32_t ACCESS_CLAUSE_WRITE_ONLY = 3;

// LOCK clause codes.
constexpr int32_t LOCK_CLAUSE_NONE = 0;
constexpr int32_t LOCK_CLAUSE_SHARED = 1;
constexpr int32_t LOCK_CLAUSE_READ_WRITE = 2;
constexpr int32_t LOCK_CLAUSE_READ = 3;
constexpr int32_t LOCK_CLAUSE_WRITE = 4;

// The largest file number OPEN takes.
constexpr int32_t FILE_NUMBER_MAX = 32767;

// States of a file number.
constexpr int32_t FILE_NUMBER_INVALID = 0;
constexpr int32_t FILE_NUMBER_FREE = 1;
constexpr int32_t FILE_NUMBER_IN_USE = 2;

// Invalid below 1 and above FILE_NUMBER_MAX; a number beyond the table is
// free (the table grows only when OPEN binds a number).
int32_t file_number_state(int32_t number);
// The stream bound to a file number in use, else -1.
int32_t file_number_stream(int32_t number);

void file_open(const string_descriptor* name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given);
void file_open_by_letter(const string_descriptor* mode, int32_t number, const string_descriptor* name,
                         int64_t record_length, bool record_length_given);
// CLOSE #n (one set) or CLOSE of every file. A descriptor whose close
// fails (a write the system delayed) raises its error; the number is free
// all the same.
void file_close(int32_t number, bool one);
int32_t free_file_number();
