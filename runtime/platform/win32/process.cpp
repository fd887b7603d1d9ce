#include "runtime/platform/process.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

bool platform_executable_path(char* buffer, size_t size)
{
    if (size == 0 || size > MAXDWORD)
        return false;
    const DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    // A path that fills the buffer was cut short.
    if (n == 0 || n >= size)
        return false;
    // The folder is cut at the last '/', and the system takes either
    // separator, so the path is handed on with '/' throughout.
    for (DWORD i = 0; i < n; ++i)
        if (buffer[i] == '\\')
            buffer[i] = '/';
    return true;
}

bool platform_change_directory(const char* path)
{
    return SetCurrentDirectoryA(path) != 0;
}

bool platform_file_exists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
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
