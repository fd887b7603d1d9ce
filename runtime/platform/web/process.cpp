#include "runtime/platform/process.h"
#include "runtime/platform/posix/fault_message.h"
#include "runtime/platform/web/page_interface.h"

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
static const char program_name[] = "/dq7";

bool platform_executable_path(char* buffer, size_t size)
{
    const size_t folder = sizeof PAGE_GAME_FOLDER - 1;
    if (size < folder + sizeof program_name)
        return false;
    if (mkdir(PAGE_GAME_FOLDER, 0777) != 0 && errno != EEXIST)
        return false;
    std::memcpy(buffer, PAGE_GAME_FOLDER, folder);
    std::memcpy(buffer + folder, program_name, sizeof program_name);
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
