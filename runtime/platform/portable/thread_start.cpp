/*
 * Starts a detached thread, so nobody can later join it.
 */
#include "runtime/platform/threads.h"

#include <thread>

void platform_thread_start(void (*entry)())
{
    std::thread(entry).detach();
}
