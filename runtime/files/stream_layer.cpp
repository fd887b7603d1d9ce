/*
 * Keeps the table of streams and opens, closes, seeks, reads, writes and locks them through the
 * platform file calls. An index names a stream: it selects the entry in stream_table and the
 * system handle in handle_table. stream_open takes an index and stream_close gives it back for
 * reuse, so an index kept past a close may later mean another stream. Operations on an open stream
 * check the index before they touch the handle. Reads, writes and seeks move the entry's position
 * in step with the system's file pointer.
 */
#include "runtime/files/stream_layer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The stream table and the parallel table of system handles; released
// indices wait on a stack for reuse. Program thread only.
static std::vector<stream_entry> stream_table;
static std::vector<int64_t> handle_table;
static std::vector<int32_t> free_streams;
static uint64_t next_serial = 1;
static int64_t last_bytes_read = 0;

// Cannot clash with a real offset, since stream_seek refuses negative ones.
constexpr int64_t CURRENT_POSITION = -1;
constexpr uint64_t CHUNK = 4294967295u;

stream_entry* stream_at(int32_t index)
{
    // The pointer is good only until stream_take next grows the table, which may move the entries.
    return &stream_table[index];
}

int32_t stream_table_size()
{
    return static_cast<int32_t>(stream_table.size());
}

bool stream_valid(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(stream_table.size()) && stream_table[index].is_open;
}

int32_t stream_take()
{
    int32_t index;
    if (!free_streams.empty()) {
        index = free_streams.back();
        free_streams.pop_back();
    } else {
        index = static_cast<int32_t>(stream_table.size());
        stream_table.emplace_back();
        handle_table.push_back(0);
    }
    // A reused entry still holds fields of its former stream, so they are cleared here; is_open
    // stays 0 until stream_open has a handle.
    stream_table[index] = stream_entry{};
    handle_table[index] = 0;
    stream_table[index].serial = next_serial++;
    return index;
}

// Returns a taken entry that never opened to the free stack.
static void stream_give_back(int32_t index)
{
    stream_table[index].is_open = 0;
    free_streams.push_back(index);
}

int32_t stream_release(int32_t index)
{
    // Only an open entry can be released, so a second close is refused and the index cannot land
    // on the free stack twice.
    if (!stream_valid(index))
        return STREAM_INVALID;
    stream_give_back(index);
    return STREAM_OK;
}

// "COM" followed by a port number without a leading zero and a colon.
static int32_t device_name_check(const std::string& name)
{
    if (name.size() <= 3 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm')
        return 0;
    size_t digits = 3;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    if (digits == 3 || digits >= name.size() || name[digits] != ':' || name[3] == '0')
        return 0;
    // The digit limit is tested first and keeps atoi within the range of int: COM1000000: fails on
    // its seven digits, COM256: on its value, and COM1: passes both tests.
    if (digits - 3 > 6 || std::atoi(name.c_str() + 3) > 255)
        return STREAM_BAD_DEVICE_NAME;
    // A well-formed serial port: the game opens none, and ports are not
    // served here.
    return STREAM_DEVICE_NOT_READY;
}

int32_t stream_open(const string_descriptor* name, int32_t access, int32_t lock, int32_t rule)
{
    std::string path(reinterpret_cast<const char*>(name->chars), name->length);
    // Cuts the name at its first zero byte; with none, find returns npos and the whole name stays.
    path = path.substr(0, path.find('\0'));
    const int32_t index = stream_take();
    stream_entry& entry = stream_table[index];
    entry.readable = (access & ACCESS_READ) != 0;
    entry.writable = (access & ACCESS_WRITE) != 0;
    entry.deny_read = (lock & LOCK_DENY_READ) != 0;
    entry.deny_write = (lock & LOCK_DENY_WRITE) != 0;
    entry.position = 0;
    if (int32_t device = device_name_check(path)) {
        stream_give_back(index);
        return device;
    }
    // '/' is already this platform's separator: names are used as given.
    int64_t handle;
    for (;;) {
        handle = platform_file_open(path.c_str(), entry.readable, entry.writable, entry.deny_read, entry.deny_write,
                                    rule != CREATE_NEVER, false);
        // A file with content is opened twice: the first open must succeed before the second, with
        // its last flag set, is tried. If the second fails, its code is what the caller gets.
        if (handle >= 0 && rule == CREATE_AND_EMPTY && platform_file_size(handle) > 0) {
            platform_file_close(handle);
            handle = platform_file_open(path.c_str(), entry.readable, entry.writable, entry.deny_read,
                                        entry.deny_write, false, true);
        }
        if (handle >= 0)
            break;
        // The fallback tries the requested access, then reading alone, then writing alone. Rules 4
        // and 5 mark the stages of this loop; when the last one fails too, its code is returned.
        if (rule == CREATE_WITH_FALLBACK) {
            entry.readable = 1, entry.writable = 0, rule = 4;
        } else if (rule == 4) {
            entry.readable = 0, entry.writable = 1, rule = 5;
        } else {
            stream_give_back(index);
            return static_cast<int32_t>(handle);
        }
    }
    handle_table[index] = handle;
    entry.is_open = 1;
    return index;
}

int32_t stream_close(int32_t index)
{
    // The release only clears is_open and stacks the index, so the buffer and the handle are still
    // there to clean up. No stream may be taken before that is done.
    if (int32_t result = stream_release(index))
        return result;
    stream_entry& entry = stream_table[index];
    std::free(entry.record_buffer);
    entry.record_buffer = nullptr;
    entry.field_list = nullptr;
    entry.field_count = 0;
    // A write the system delayed may fail only now: the caller hears of it.
    const int32_t closed = platform_file_close(handle_table[index]);
    handle_table[index] = 0;
    return closed;
}

int32_t stream_seek(int32_t index, int64_t offset)
{
    if (!stream_valid(index))
        return STREAM_INVALID;
    if (offset < 0)
        return STREAM_BAD_ARGUMENT;
    if (platform_file_seek(handle_table[index], offset) != STREAM_OK)
        return STREAM_NOT_ALLOWED;
    // Changed only once the system's pointer has moved, so a failed seek leaves the entry's
    // position as it was.
    stream_table[index].position = offset;
    return STREAM_OK;
}

int64_t stream_tell(int32_t index)
{
    return stream_valid(index) ? stream_table[index].position : STREAM_INVALID;
}

int64_t stream_size(int32_t index)
{
    return stream_valid(index) ? platform_file_size(handle_table[index]) : STREAM_INVALID;
}

// Moves to the offset first unless it is the current position.
static int32_t seek_for_transfer(int32_t index, int64_t offset)
{
    return offset == CURRENT_POSITION ? STREAM_OK : stream_seek(index, offset);
}

int32_t stream_read(int32_t index, int64_t offset, void* buffer, int64_t count)
{
    // Cleared before the checks, so a refused read reports 0 bytes and not the previous read's
    // count.
    last_bytes_read = 0;
    if (!stream_valid(index))
        return STREAM_INVALID;
    stream_entry& entry = stream_table[index];
    if (!entry.readable)
        return STREAM_NOT_ALLOWED;
    if (count < 0)
        return STREAM_BAD_ARGUMENT;
    if (int32_t result = seek_for_transfer(index, offset))
        return result;
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint64_t left = count; left > 0;) {
        const uint64_t chunk = left < CHUNK ? left : CHUNK;
        // One chunk may take several system reads: a read stops short only
        // at the end of the file.
        uint64_t got = 0;
        while (got < chunk) {
            const int64_t n = platform_file_read(handle_table[index], out + got, chunk - got);
            if (n < 0)
                return static_cast<int32_t>(n);
            if (n == 0)
                break;
            // Counted piece by piece, so that after a later failure the position still covers what
            // arrived.
            got += n;
            entry.position += n;
            last_bytes_read += n;
        }
        if (got < chunk) {
            // Reading 16 bytes at offset 4 of a 10-byte file gets 6, zeroes the other 10 and
            // leaves the position at 10.
            std::memset(out + got, 0, chunk - got);
            entry.at_eof = 1;
            return STREAM_END_OF_FILE;
        }
        out += chunk;
        left -= chunk;
    }
    entry.at_eof = 0;
    return STREAM_OK;
}

int64_t stream_bytes_read()
{
    return last_bytes_read;
}

int32_t stream_write(int32_t index, int64_t offset, const void* bytes, int64_t count)
{
    if (!stream_valid(index))
        return STREAM_INVALID;
    stream_entry& entry = stream_table[index];
    if (!entry.writable)
        return STREAM_NOT_ALLOWED;
    if (count < 0)
        return STREAM_BAD_ARGUMENT;
    if (int32_t result = seek_for_transfer(index, offset))
        return result;
    const auto* in = static_cast<const uint8_t*>(bytes);
    for (uint64_t left = count; left > 0;) {
        const uint64_t chunk = left < CHUNK ? left : CHUNK;
        const int64_t n = platform_file_write(handle_table[index], in, chunk);
        if (n < 0)
            return static_cast<int32_t>(n);
        // A short write still moves the position by the bytes written before it is reported.
        entry.position += n;
        if (static_cast<uint64_t>(n) < chunk)
            return STREAM_SHORT_WRITE;
        in += chunk;
        left -= chunk;
    }
    return STREAM_OK;
}

int32_t stream_at_end(int32_t index)
{
    if (!stream_valid(index))
        return STREAM_INVALID;
    return stream_table[index].position >= platform_file_size(handle_table[index]) ? 1 : 0;
}

int32_t stream_eof_flag(int32_t index)
{
    return stream_valid(index) ? stream_table[index].at_eof : STREAM_INVALID;
}

static int32_t stream_range_lock(int32_t index, int64_t first, int64_t last, bool lock)
{
    if (!stream_valid(index))
        return STREAM_INVALID;
    // A first of -1 becomes 0, while a last of -1 is passed on unchanged. The range 5 to 5 is
    // accepted; 5 to 4 is refused.
    if (first == -1)
        first = 0;
    if (first < 0 || last < -1 || (last != -1 && last < first))
        return STREAM_BAD_ARGUMENT;
    return platform_file_lock(handle_table[index], first, last, lock);
}

int32_t stream_lock(int32_t index, int64_t first, int64_t last)
{
    return stream_range_lock(index, first, last, true);
}

int32_t stream_unlock(int32_t index, int64_t first, int64_t last)
{
    return stream_range_lock(index, first, last, false);
}
