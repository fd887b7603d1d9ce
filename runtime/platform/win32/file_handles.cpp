#include "runtime/platform/file_handles.h"

#include <windows.h>

#include <string>

#include "runtime/platform/code_page.h"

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

// A name the program gives, as the system's wide calls take it: the code
// page's characters in UTF-16 (ASCII as it is), with the system's own
// separator '\' for the '/' the program writes.
static std::wstring wide_name(const char* name)
{
    const std::u16string text = code_page_to_utf16(name);
    std::wstring wide(text.begin(), text.end());
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// A file name as the keyboard types it now: each character as its code
// page code, or the letter that stands for it, or nothing.
static std::string name_as_typed(const wchar_t* name)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));
    return code_page_from_utf8(utf8);
}

// An earlier version named a file with the characters the player typed,
// through the ANSI code page: the same name as now for every character the
// screen's code page has too. A letter it lacks (ã, õ, š, ł ...) is now
// typed as the letter that stands for it (a, o, s, l), so typing "João"
// again gives "Joao". When no file has the name given, the file of that
// folder whose name, typed today, is the name given (as Windows compares
// names, whatever the case) is the one the earlier version made; the first
// such file in the folder's order. Empty when there is none.
static std::wstring earlier_name(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
        return {};
    const size_t cut = path.find_last_of(L"\\:");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    const std::wstring wanted = path.substr(folder.size());
    if (wanted.empty())
        return {};
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                     nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::wstring found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::u16string typed = code_page_to_utf16(name_as_typed(entry.cFileName));
        const std::wstring typed_wide(typed.begin(), typed.end());
        if (CompareStringOrdinal(typed_wide.c_str(), static_cast<int>(typed_wide.size()), wanted.c_str(),
                                 static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
            found = folder + entry.cFileName;
    } while (found.empty() && FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

int64_t platform_file_open(const char* name, bool read, bool write, bool deny_read, bool deny_write, bool create,
                           bool truncate)
{
    std::wstring path = wide_name(name);
    if (std::wstring earlier = earlier_name(path); !earlier.empty())
        path = earlier;
    const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
    const DWORD share = (deny_read ? 0 : FILE_SHARE_READ) | (deny_write ? 0 : FILE_SHARE_WRITE);
    const DWORD disposition = truncate ? TRUNCATE_EXISTING : create ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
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
