// Emscripten's C library makes a timed wait on a thread that may be
// cancelled in slices of 100 ms, looking for the cancellation between them,
// and each slice wakes the worker. No thread of the runtime is ever
// cancelled, so each turns cancellation off before it starts: its waits
// then block whole, and a thread that waits a second wakes once, not ten
// times.
#include "runtime/platform/threads.h"

#include <pthread.h>

#include <thread>

void platform_thread_start(void (*entry)())
{
    std::thread([entry] {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        entry();
    }).detach();
}
