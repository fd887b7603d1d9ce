#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <limits.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/platform/window_identity.h"

// The game's icon at every size the icon theme has, drawn at build time from
// the same glyphs: for each picture its width, its height and its pixels.
static const uint32_t icon_pictures[] = {
#include "window_icon_pixels.inc"
};

// The icon property's words for the pictures that fit one request to the
// server, smallest first (a server without big requests takes about 256 KB).
static std::vector<unsigned long> icon_words(Display* display)
{
    // A property change request is 6 words before its data, one more with a
    // big request's length.
    const long request_limit = XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display)
                                                                     : XMaxRequestSize(display);
    const size_t room = request_limit > 7 ? static_cast<size_t>(request_limit - 7) : 0;
    std::vector<unsigned long> words;
    const size_t count = sizeof icon_pictures / sizeof icon_pictures[0];
    for (size_t at = 0; at + 2 <= count;) {
        const size_t length = 2 + size_t(icon_pictures[at]) * icon_pictures[at + 1];
        if (at + length > count || words.size() + length > room)
            break;
        // Xlib takes 32-bit property items as longs.
        words.insert(words.end(), icon_pictures + at, icon_pictures + at + length);
        at += length;
    }
    return words;
}

// On the window library's own connection: WM_CLASS ("dq7", which the menu
// entry's StartupWMClass names), WM_CLIENT_MACHINE with _NET_WM_PID (a
// process id means something only beside its machine's name, and a desktop
// offers to end a hung window's process only when it knows both), and
// _NET_WM_ICON. The window library sets the machine and the process only
// when a window manager ran as it started, and the class never.
void platform_window_identity_set()
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (!display || !window)
        return;
    // The names first, in one round trip: the properties then reach the
    // server together, in one flush, the icon last.
    char pid_name[] = "_NET_WM_PID", icon_name[] = "_NET_WM_ICON";
    char* names[] = {pid_name, icon_name};
    Atom atoms[2] = {None, None};
    if (!XInternAtoms(display, names, 2, False, atoms))
        return;

    char name[] = "dq7";
    XClassHint class_hint{name, name};
    XSetClassHint(display, window, &class_hint);

    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hosts[] = {host};
        XTextProperty machine{};
        if (XStringListToTextProperty(hosts, 1, &machine)) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(display, window, atoms[0], XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    const std::vector<unsigned long> icon = icon_words(display);
    if (!icon.empty())
        XChangeProperty(display, window, atoms[1], XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                        static_cast<int>(icon.size()));
    XFlush(display);
}
