#include "runtime/platform/file_handles.h"

#include <windows.h>

#include <string>

// Files straight on the Win32 file calls: sharing modes and record locks are
// the system's own (FILE_SHARE_*, LockFile), so another program honours
// them as well as the runtime's own opens.

static HANDLE handle_of(int64_t handle)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
}

static int32_t open_failure(DWORD error)
{
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
        return STREAM_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
        return STREAM_IO_FAILURE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
        return STREAM_ACCESS_DENIED;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
        return STREAM_DEVICE_NOT_READY;
    default:
        return STREAM_NOT_FOUND;
    }
}

static int32_t transfer_failure(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ? STREAM_ACCESS_DENIED
                                                                           : STREAM_IO_FAILURE;
}

int64_t platform_file_open(const char* name, bool read, bool write, bool deny_read, bool deny_write, bool create,
                           bool truncate)
{
    // Names are written with '/' by the program; the system's own separator
    // is '\'.
    std::string path = name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
    const DWORD share = (deny_read ? 0 : FILE_SHARE_READ) | (deny_write ? 0 : FILE_SHARE_WRITE);
    const DWORD disposition = truncate ? TRUNCATE_EXISTING : create ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return open_failure(GetLastError());
    // A pipe, console or other device is not a file the statements can
    // position in: refused as a device that cannot be used.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return STREAM_DEVICE_NOT_READY;
    }
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(file));
}

int32_t platform_file_close(int64_t handle)
{
    return CloseHandle(handle_of(handle)) ? STREAM_OK : STREAM_IO_FAILURE;
}

int64_t platform_file_size(int64_t handle)
{
    DWORD high = 0;
    const DWORD low = GetFileSize(handle_of(handle), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return STREAM_NOT_ALLOWED;
    return static_cast<int64_t>((uint64_t{high} << 32) | low);
}

int32_t platform_file_seek(int64_t handle, int64_t offset)
{
    LONG high = static_cast<LONG>(offset >> 32);
    const DWORD low =
        SetFilePointer(handle_of(handle), static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return STREAM_NOT_ALLOWED;
    return STREAM_OK;
}

// One call moves at most 4 GiB - 1 bytes; the stream layer asks no more.
static DWORD transfer_count(uint64_t count)
{
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(count);
}

int64_t platform_file_read(int64_t handle, void* buffer, uint64_t count)
{
    DWORD done = 0;
    if (!ReadFile(handle_of(handle), buffer, transfer_count(count), &done, nullptr))
        return transfer_failure(GetLastError());
    return done;
}

int64_t platform_file_write(int64_t handle, const void* bytes, uint64_t count)
{
    DWORD done = 0;
    if (!WriteFile(handle_of(handle), bytes, transfer_count(count), &done, nullptr))
        return transfer_failure(GetLastError());
    return done;
}

int32_t platform_file_lock(int64_t handle, int64_t first, int64_t last, bool lock)
{
    // "To the end" runs to the last byte of the 64-bit range.
    const uint64_t start = static_cast<uint64_t>(first);
    const uint64_t length = last == -1 ? UINT64_MAX - start : static_cast<uint64_t>(last) - start + 1;
    const DWORD start_low = static_cast<DWORD>(start), start_high = static_cast<DWORD>(start >> 32);
    const DWORD length_low = static_cast<DWORD>(length), length_high = static_cast<DWORD>(length >> 32);
    const BOOL done = lock ? LockFile(handle_of(handle), start_low, start_high, length_low, length_high)
                           : UnlockFile(handle_of(handle), start_low, start_high, length_low, length_high);
    if (done)
        return STREAM_OK;
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION || error == ERROR_NOT_LOCKED
               ? STREAM_ACCESS_DENIED
               : STREAM_IO_FAILURE;
}
