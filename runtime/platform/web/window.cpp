#include "runtime/platform/window_backend.h"

#include <cstdio>

#include "runtime/platform/process.h"

// The WebAssembly build draws into no window yet: the page's canvas comes
// with the browser page. Until then the runtime runs headless here, as the
// tests run it, and a program that asks for the window ends the way a
// desktop without a display mode ends it.
void platform_window_system_init() {}

void platform_window_run(int, char**, const char*, const window_handlers&)
{
    std::fputs("dq7: this build has no window\n", stderr);
    platform_process_exit(1);
}

void platform_window_after(unsigned, void (*)(int), int) {}

bool platform_window_exists()
{
    return false;
}

void platform_window_request_redisplay() {}
void platform_window_reshape(int32_t, int32_t) {}
void platform_window_full_screen() {}
void platform_window_swap() {}

// No window exists to wake.
void platform_window_wake() {}

bool platform_window_copy_area(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool platform_window_exposed_take()
{
    return true;
}
