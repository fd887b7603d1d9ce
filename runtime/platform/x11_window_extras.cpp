#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/window_extras.h"

// Set once before the event loop starts; window thread only.
static window_handlers watched;

void platform_window_system_init()
{
    XInitThreads();
}

// Pause and Break come through the runtime's own X connection.
static void key_watch_timer(int)
{
    platform_key_watch_poll(watched.special_key, watched.ctrl_held());
    glutTimerFunc(10, key_watch_timer, 0);
}

void platform_window_extras_attach(const window_handlers& handlers)
{
    watched = handlers;
    platform_key_watch_window(glXGetCurrentDrawable());
    glutTimerFunc(10, key_watch_timer, 0);
}
