#include <GL/glx.h>
#include <X11/Xlib.h>

#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/window_extras.h"

void platform_window_system_init()
{
    XInitThreads();
}

// Pause and Break come through the runtime's own X connection, which the
// display loop reads at each step; here it only learns which window to
// watch (and to wake when a frame is ready).
void platform_window_extras_attach(const window_handlers&)
{
    platform_key_watch_window(glXGetCurrentDrawable());
}
