/*
 * Sleeps the calling thread; zero yields instead of sleeping for no time.
 */
#include "runtime/platform/threads.h"

#include <chrono>
#include <thread>

void platform_sleep_ms(unsigned milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
