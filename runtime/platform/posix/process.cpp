/*
 * Answers small questions about the process and its surroundings through POSIX calls, with -1 for
 * a clock or local time that cannot be had. The fault message goes out by plain write, without
 * stdio or allocation.
 */
#include "runtime/platform/process.h"
#include "runtime/platform/posix/fault_message.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

extern char** environ;

bool platform_change_directory(const char* path)
{
    return chdir(path) == 0;
}

bool platform_file_exists(const char* path)
{
    struct stat status{};
    return stat(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

int platform_environment_count()
{
    int count = 0;
    for (char** entry = environ; entry && *entry; ++entry)
        ++count;
    return count;
}

int64_t platform_calendar_ms()
{
    struct timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0)
        return -1;
    // 5 s and 250000000 ns give 5250; the division drops any part of a millisecond.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int32_t platform_local_seconds_of_day(int64_t calendar_seconds)
{
    const time_t when = static_cast<time_t>(calendar_seconds);
    struct tm local{};
    if (!localtime_r(&when, &local))
        return -1;
    // 13:05:09 gives 46800 + 300 + 9 = 47109.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

void posix_fault_message(const char* message)
{
    size_t length = 0;
    while (message[length] != '\0')
        ++length;
    if (write(STDERR_FILENO, message, length) >= 0)
        (void)!write(STDERR_FILENO, "\n", 1);
}
