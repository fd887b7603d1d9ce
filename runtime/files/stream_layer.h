// The stream layer between the file statements and the operating system:
// stream entries, and reading, writing, seeking and locking by stream
// index. It raises no errors: every operation returns a result code of
// file_handles.h, which the statements turn into error numbers.
#pragma once

#include <cstdint>

#include "runtime/platform/file_handles.h"
#include "runtime/strings/string_descriptor.h"

struct stream_entry {
    uint64_t serial;          // given when the entry is taken; recognises reuse
    uint8_t is_open;
    uint8_t readable;
    uint8_t writable;
    uint8_t deny_read;        // others may not read (LOCK READ)
    uint8_t deny_write;       // others may not write (LOCK WRITE)
    int64_t position;         // kept equal to the system's file pointer
    uint8_t at_eof;           // the last read came up short
    int32_t file_number;      // the file number bound to this stream
    uint8_t mode;             // stored OPEN mode
    int64_t record_length;    // RANDOM record length
    uint8_t* record_buffer;   // RANDOM record buffer, or null
    void* field_list;         // FIELD associations (never made here)
    int32_t field_count;
    int64_t column;           // sequential output column, 1 after OPEN
    uint8_t com_port;         // 0: a disk file
};

// Creation rules.
constexpr int32_t CREATE_NEVER = 0;
constexpr int32_t CREATE_ALWAYS = 1;
constexpr int32_t CREATE_AND_EMPTY = 2;
constexpr int32_t CREATE_WITH_FALLBACK = 3;

// Access and lock bits.
constexpr int32_t ACCESS_READ = 1;
constexpr int32_t ACCESS_WRITE = 2;
constexpr int32_t LOCK_DENY_READ = 1;
constexpr int32_t LOCK_DENY_WRITE = 2;

stream_entry* stream_at(int32_t index);
bool stream_valid(int32_t index);
int32_t stream_take();
int32_t stream_release(int32_t index);
int32_t stream_open(const string_descriptor* name, int32_t access, int32_t lock, int32_t rule);
int32_t stream_close(int32_t index);
int32_t stream_seek(int32_t index, int64_t offset);
int64_t stream_tell(int32_t index);
int64_t stream_size(int32_t index);
int32_t stream_read(int32_t index, int64_t offset, void* buffer, int64_t count);
int64_t stream_bytes_read();
int32_t stream_write(int32_t index, int64_t offset, const void* bytes, int64_t count);
int32_t stream_at_end(int32_t index);
int32_t stream_eof_flag(int32_t index);
int32_t stream_lock(int32_t index, int64_t first, int64_t last);
int32_t stream_unlock(int32_t index, int64_t first, int64_t last);

// Entries taken so far (for tests).
int32_t stream_table_size();
