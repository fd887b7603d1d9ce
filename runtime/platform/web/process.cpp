#include "runtime/platform/process.h"
#include "runtime/platform/posix/fault_message.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// A page has no executable file. The game's folder is one folder of
// Emscripten's file system, made when first asked for, and the program is
// named as if it lived there: relative file names, save files included,
// then resolve inside it as they do beside the desktop executable.
static const char game_folder[] = "/dq7";
static const char program_path[] = "/dq7/dq7";

bool platform_executable_path(char* buffer, size_t size)
{
    if (size < sizeof program_path)
        return false;
    if (mkdir(game_folder, 0777) != 0 && errno != EEXIST)
        return false;
    std::memcpy(buffer, program_path, sizeof program_path);
    return true;
}

// The page is never installed: its folder is already the player's own, in
// that browser's storage for that site.
bool platform_enter_player_folder(const char*)
{
    return false;
}

// Any thread may end the process. The end is carried out on the page's
// thread, which stops every worker; the calling thread waits for it and is
// stopped with the rest, so nothing it would do next ever runs.
[[noreturn]] static void end_on_the_page_thread(int status)
{
    emscripten_force_exit(status);
    for (;;)
        sleep(60);
}

void platform_process_exit(int status)
{
    std::fflush(nullptr);
    end_on_the_page_thread(status);
}

void platform_fault_exit(const char* message, int status)
{
    posix_fault_message(message);
    end_on_the_page_thread(status);
}
