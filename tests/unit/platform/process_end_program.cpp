// A program that checks the platform's process services as the runtime
// uses them at start-up and at its end: it enters the executable's folder,
// then ends from a worker thread while the main thread is still blocked.
// Exit status 0 only when the end came from the worker and stopped the
// main thread with it; a platform end that returned, or never ended the
// process, gives 1 or runs into the test's time limit.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/core/exe_directory.h"
#include "runtime/platform/process.h"

int main()
{
    exe_directory_enter();
    char folder[4096] = {};
    if (exe_directory[0] == '\0' || !getcwd(folder, sizeof folder) || std::strcmp(folder, exe_directory) != 0) {
        std::printf("working folder %s is not the executable's folder %s\n", folder, exe_directory);
        return 1;
    }
    if (platform_calendar_ms() <= 0 || platform_local_seconds_of_day(platform_calendar_ms() / 1000) < 0) {
        std::puts("no calendar or local time");
        return 1;
    }
    std::printf("running in %s\n", folder);
    std::thread([] {
        platform_process_exit(0);
        std::puts("the process end returned");
        std::_Exit(1);
    }).detach();
    for (;;)
        sleep(1);
}
