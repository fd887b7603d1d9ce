#include "runtime/platform/process.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// The executable's folder is the system's text, not a player's: it is kept
// as UTF-8 between these calls, so that a folder with letters beyond the
// ANSI code page (a user name's, say) is still found.
static std::wstring wide_of_utf8(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<size_t>(size - 1));
    return wide;
}

bool platform_executable_path(char* buffer, size_t size)
{
    if (size == 0 || size > MAXDWORD)
        return false;
    // The longest path the system makes.
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size())
        return false;
    path.resize(n);
    // The folder is cut at the last '/', and the system takes either
    // separator, so the path is handed on with '/' throughout.
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    const int length = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0,
                                           nullptr, nullptr);
    // A path that does not fit would be cut short.
    if (length <= 0 || static_cast<size_t>(length) >= size)
        return false;
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), buffer, length, nullptr, nullptr);
    buffer[length] = '\0';
    return true;
}

bool platform_change_directory(const char* path)
{
    return SetCurrentDirectoryW(wide_of_utf8(path).c_str()) != 0;
}

bool platform_file_exists(const char* path)
{
    const DWORD attributes = GetFileAttributesW(wide_of_utf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platform_enter_player_folder(const char* name)
{
    // The shell's own answer rather than %LOCALAPPDATA%: the variable may be
    // missing or stale in a process started with another environment, while
    // the known folder follows the account (and any redirection of it). The
    // folder is the account's own, so what is made in it is too. Wide
    // names throughout: a user name need not fit the ANSI code page.
    PWSTR local_data = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local_data) != S_OK) {
        CoTaskMemFree(local_data);
        return false;
    }
    std::wstring folder = local_data;
    CoTaskMemFree(local_data);
    folder += L'\\';
    for (const char* c = name; *c; ++c)
        folder += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return SetCurrentDirectoryW(folder.c_str()) != 0;
}

int platform_environment_count()
{
    // A block of NUL-terminated entries ending with an empty one; the
    // entries naming drives' current folders ("=C:=C:\...") are the
    // system's own, not the program's environment.
    char* block = GetEnvironmentStringsA();
    if (!block)
        return 0;
    int count = 0;
    for (const char* entry = block; *entry; entry += std::strlen(entry) + 1)
        if (entry[0] != '=')
            ++count;
    FreeEnvironmentStringsA(block);
    return count;
}

int64_t platform_calendar_ms()
{
    // 100-nanosecond steps since 1601-01-01, the system's calendar origin.
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const uint64_t steps = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    constexpr uint64_t STEPS_TO_1970 = 116444736000000000ull;
    if (steps < STEPS_TO_1970)
        return -1;
    return static_cast<int64_t>((steps - STEPS_TO_1970) / 10000);
}

int32_t platform_local_seconds_of_day(int64_t calendar_seconds)
{
    const __time64_t when = calendar_seconds;
    struct tm local{};
    if (_localtime64_s(&local, &when) != 0)
        return -1;
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

void platform_process_exit(int status)
{
    std::fflush(nullptr);
    // At once, like the end of a process killed by the system: no DLL or
    // static destructor runs under a thread still working.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    for (;;)
        Sleep(INFINITE);
}

void platform_fault_exit(const char* message, int status)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE &&
        WriteFile(error, message, static_cast<DWORD>(std::strlen(message)), &written, nullptr))
        WriteFile(error, "\r\n", 2, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    for (;;)
        Sleep(INFINITE);
}
