#include "runtime/platform/process.h"
#include "runtime/platform/posix/fault_message.h"

#include <unistd.h>

#include <cstdio>

// A native process: the executable's path from the kernel, and an end that
// takes every thread with it at once.
bool platform_executable_path(char* buffer, size_t size)
{
    if (size == 0)
        return false;
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    if (n <= 0 || static_cast<size_t>(n) >= size - 1)
        return false;
    buffer[n] = '\0';
    return true;
}

void platform_process_exit(int status)
{
    std::fflush(nullptr);
    _exit(status);
}

void platform_fault_exit(const char* message, int status)
{
    posix_fault_message(message);
    _exit(status);
}
