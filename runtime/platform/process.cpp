/*
 * Finds the executable, changes directory, counts environment entries and ends the process through
 * direct POSIX calls.
 */
#include "runtime/platform/process.h"

#include <unistd.h>

#include <cstdio>

extern char** environ;

bool platform_executable_path(char* buffer, size_t size)
{
    if (size == 0)
        return false;
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    // readlink cuts a long path silently, so a result that fills all size - 1 bytes counts as not
    // fitting.
    if (n <= 0 || static_cast<size_t>(n) >= size - 1)
        return false;
    buffer[n] = '\0';
    return true;
}

bool platform_change_directory(const char* path)
{
    return chdir(path) == 0;
}

int platform_environment_count()
{
    int count = 0;
    for (char** entry = environ; entry && *entry; ++entry)
        ++count;
    return count;
}

void platform_process_exit(int status)
{
    std::fflush(nullptr);
    _exit(status);
}
