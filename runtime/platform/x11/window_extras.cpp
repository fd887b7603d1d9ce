#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "runtime/platform/gl_window.h"
#include "runtime/platform/process.h"
#include "runtime/platform/window_extras.h"
#include "runtime/platform/x11/close_control.h"
#include "runtime/platform/x11/key_handover.h"
#include "runtime/platform/x11/key_watch.h"
#include "runtime/platform/x11/x_errors.h"

void platform_window_system_init()
{
    XInitThreads();
    // Before any connection opens: no X error may end the process.
    x11_error_policy_install();
}

// The close control only reports, and the window stays. Every key comes
// through the runtime's own X connection, which reads it after the
// player's layout and compose table: Pause and Break straight to key
// intake, the others handed to this thread (key_handover.h). Here that
// connection learns which window to watch (and to wake when a frame is
// ready). AltGr is a level of the layout there, not an Alt key, so its
// characters are never Alt or Ctrl keys.
bool platform_window_extras_attach(window_handlers& handlers)
{
    x11_error_policy_window(glXGetCurrentDrawable());
    x11_close_control_take(glXGetCurrentDisplay(), glXGetCurrentDrawable(), handlers.closed);
    key_handover_attach(glXGetCurrentDisplay(), glXGetCurrentDrawable(), handlers);
    platform_key_watch_window(glXGetCurrentDrawable());
    return true;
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

// A player who starts the game from a shell with no X display gets one line
// saying so and what to set, since the window that would have shown
// anything never comes. The line names no command to start again with: the
// game may have been started as `dq7`, by its full path, by the play
// script or from the menu, and only the player knows which.
void platform_window_library_failed(const char* format, va_list args)
{
    static const char no_display[] = "failed to open display";
    if (std::strncmp(format, no_display, sizeof no_display - 1) == 0) {
        const char* name = va_arg(args, const char*);
        if (name && *name)
            std::fprintf(stderr, "dq7: no X display could be opened at DISPLAY=%s; set DISPLAY to a running X "
                                 "display (such as :0) and start the game again\n", name);
        else
            std::fputs("dq7: no X display could be opened: DISPLAY is not set; set it to a running X display "
                       "(such as :0) and start the game again\n", stderr);
        platform_process_exit(1);
    }
    std::fputs("dq7: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    platform_process_exit(1);
}
