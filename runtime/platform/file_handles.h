// Files as the operating system keeps them, with the result codes of the
// stream layer (0 success, negative failures). Sharing (deny read, deny
// write) and record locks are advisory locks on open file descriptions,
// which the runtime's own opens of the same file respect.
#pragma once

#include <cstdint>

// Result codes.
constexpr int32_t STREAM_OK = 0;
constexpr int32_t STREAM_SHORT_WRITE = -1;
constexpr int32_t STREAM_INVALID = -2;
constexpr int32_t STREAM_NOT_ALLOWED = -3;
constexpr int32_t STREAM_BAD_ARGUMENT = -4;
constexpr int32_t STREAM_NOT_FOUND = -5;
constexpr int32_t STREAM_PATH_NOT_FOUND = -6;
constexpr int32_t STREAM_ACCESS_DENIED = -7;
constexpr int32_t STREAM_DEVICE_NOT_READY = -8;
constexpr int32_t STREAM_IO_FAILURE = -9;
constexpr int32_t STREAM_END_OF_FILE = -10;
constexpr int32_t STREAM_BAD_DEVICE_NAME = -11;

// Opens (or creates, when `create` is set) the named file; the handle, or
// a result code below 0. A directory is refused as access denied. The
// name is code-page text, as the player typed it; the file system gets it
// in its own encoding.
int64_t platform_file_open(const char* name, bool read, bool write, bool deny_read, bool deny_write, bool create,
                           bool truncate);
int32_t platform_file_close(int64_t handle);
// Size in bytes, or a result code below 0.
int64_t platform_file_size(int64_t handle);
int32_t platform_file_seek(int64_t handle, int64_t offset);
// Bytes transferred (0 at end of file), or a result code below 0.
int64_t platform_file_read(int64_t handle, void* buffer, uint64_t count);
int64_t platform_file_write(int64_t handle, const void* bytes, uint64_t count);
// Exclusive lock of bytes first .. last (last -1: to the end of the range),
// or its release.
int32_t platform_file_lock(int64_t handle, int64_t first, int64_t last, bool lock);
