#include "runtime/platform/x11/close_control.h"

#include <atomic>

// Xlib's interface for those who convert events themselves; it defines
// macros (min, max) that no header after it may meet.
#include <X11/Xlibint.h>

// On the close request FreeGLUT runs its close callback and then destroys
// the window, tears down the GL context and closes its connection, on the
// window thread, while the display loop thread still hands frames over and
// wakes the window, and the shutdown sequence ends the process in the
// middle of it all. The window must stay until the process ends, as it does
// after Ctrl+Break. So the request is taken out of the window library's
// connection as Xlib reads it, before FreeGLUT sees it, and only reported.
// All written once by the window thread before its event loop runs; the
// filter runs on the window thread too, the one that reads that connection.
static std::atomic<void (*)()> close_reported{nullptr};
static std::atomic<Window> close_window{0};
static std::atomic<Atom> wm_protocols{None};
static std::atomic<Atom> wm_delete_window{None};
// The conversion of a ClientMessage the filter replaced (Xlib's own, or
// another filter's), which it calls first.
static std::atomic<Bool (*)(Display*, XEvent*, xEvent*)> client_message_convert{_XWireToEvent};

// Runs inside Xlib with the connection locked: it makes no X request.
static Bool close_filter(Display* display, XEvent* event, xEvent* wire)
{
    if (!client_message_convert.load()(display, event, wire))
        return False;
    const XClientMessageEvent& message = event->xclient;
    if (message.window != close_window.load() || message.format != 32)
        return True;
    if (message.message_type == wm_protocols.load() && static_cast<Atom>(message.data.l[0]) == wm_delete_window.load()) {
        if (void (*closed)() = close_reported.load())
            closed();
        return False;  // not queued: FreeGLUT never learns of it
    }
    return True;
}

void x11_close_control_take(Display* display, unsigned long window, void (*closed)())
{
    if (!display || !window)
        return;
    close_reported.store(closed);
    wm_protocols.store(XInternAtom(display, "WM_PROTOCOLS", False));
    wm_delete_window.store(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close_window.store(window);
    // Only this thread reads the window library's connection, so no event
    // is converted while the conversion changes hands.
    if (auto* replaced = XESetWireToEvent(display, ClientMessage, close_filter))
        client_message_convert.store(replaced);
}
