#include "runtime/platform/x11/x_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

// Writer: the window thread, once (x11_error_policy_window).
static std::atomic<unsigned long> game_window{0};

// Xlib's own handler prints the failed request and exits the process from
// whichever thread read the error, with status 1, running static
// destructors under the threads that still use them. The runtime's requests
// about its window (the wake-up expose sent from the display loop thread,
// the lock-key watch) can meet a window the server is already destroying as
// the game ends: nothing is wrong then. Anything else is worth a line, and
// never the game's end.
static int error_reported(Display* display, XErrorEvent* error)
{
    const unsigned long window = game_window.load();
    const bool window_gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (window_gone && window != 0 && error->resourceid == window)
        return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "dq7: X error %s on request %u.%u, resource 0x%lx; going on\n", text,
                 static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
                 error->resourceid);
    std::fflush(stderr);
    return 0;
}

// The X server went away (a logout, a crashed server). Xlib's own handler
// calls exit from whichever thread noticed; with more than one thread
// talking to X, two of them in exit at once ran FreeGLUT's display close
// and the GL library's close hook against each other and the process hung.
// Nothing is left to show or ask, so the process ends here and now; its
// files are the operating system's to close.
static int connection_lost(Display*)
{
    static const char message[] = "dq7: lost the connection to the X server\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(1);
}

void x11_error_policy_install()
{
    // Both handlers are the whole process's, so they cover every connection,
    // the window library's included, whenever it is opened.
    XSetErrorHandler(error_reported);
    XSetIOErrorHandler(connection_lost);
}

void x11_error_policy_window(unsigned long window)
{
    game_window.store(window);
}
