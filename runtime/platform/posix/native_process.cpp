#include "runtime/platform/process.h"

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
    size_t length = 0;
    while (message[length] != '\0')
        ++length;
    // Nothing more can be done if standard error is gone.
    if (write(STDERR_FILENO, message, length) >= 0)
        (void)!write(STDERR_FILENO, "\n", 1);
    _exit(status);
}
