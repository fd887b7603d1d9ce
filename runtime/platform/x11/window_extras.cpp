#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/window_extras.h"
#include "runtime/platform/x11/close_control.h"
#include "runtime/platform/x11/x_errors.h"

void platform_window_system_init()
{
    XInitThreads();
    // Before any connection opens: no X error may end the process.
    x11_error_policy_install();
}

// The close control only reports, and the window stays. Pause and Break
// come through the runtime's own X connection, which the display loop reads
// at each step; here it only learns which window to watch (and to wake when
// a frame is ready).
void platform_window_extras_attach(const window_handlers& handlers)
{
    x11_error_policy_window(glXGetCurrentDrawable());
    x11_close_control_take(glXGetCurrentDisplay(), glXGetCurrentDrawable(), handlers.closed);
    platform_key_watch_window(glXGetCurrentDrawable());
    // The window library translates every key with XLookupString, whose
    // first call on a connection loads the keyboard map from the server; it
    // is loaded here, so that the player's first key does not wait for it.
    XKeysymToKeycode(glXGetCurrentDisplay(), XK_space);
}

// The Mesa extension that copies part of the back buffer to the window;
// looked up once, on the window thread, with the window's context current.
using copy_sub_buffer_function = void (*)(Display*, GLXDrawable, int, int, int, int);

static copy_sub_buffer_function copy_sub_buffer_lookup()
{
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return nullptr;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return reinterpret_cast<copy_sub_buffer_function>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

bool platform_window_copy_area(int32_t x, int32_t y, int32_t width, int32_t height)
{
    static const copy_sub_buffer_function copy = copy_sub_buffer_lookup();
    if (!copy)
        return false;
    copy(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, width, height);
    // The copy is a request in the window library's output buffer: send it
    // now, not whenever the library's loop next flushes.
    XFlush(glXGetCurrentDisplay());
    return true;
}
