#include "runtime/platform/x11/reader_focus.h"

#include <X11/Xlib.h>
#include <glib-unix.h>

#include "runtime/platform/x11/reader_objects.h"
#include "runtime/platform/x11/reader_view.h"

namespace {
// The accessibility thread alone.
struct reader_focus_record {
    Display* display = nullptr;
    Window window = 0;
    bool focused = false;
};
reader_focus_record focus;
}  // namespace

// The part of the window that is on the screen: without a window manager
// the window library leaves the window a pixel above and left of the
// screen's corner, and readers skip whatever lies at negative coordinates.
static void place_take()
{
    XWindowAttributes attributes, root;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(focus.display, focus.window, &attributes) ||
        !XGetWindowAttributes(focus.display, attributes.root, &root))
        return;
    XTranslateCoordinates(focus.display, focus.window, attributes.root, 0, 0, &x, &y, &child);
    const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    const int right = x + attributes.width < root.width ? x + attributes.width : root.width;
    const int bottom = y + attributes.height < root.height ? y + attributes.height : root.height;
    reader_view_place(left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0);
}

static void focus_set(bool focused)
{
    focus.focused = focused;
    reader_objects_focus(focused, false);
}

// A grab (a reader's own keys, a menu elsewhere) moves the focus only for
// its while; the pointer's focus is not the window's.
static bool focus_moved(const XFocusChangeEvent& event)
{
    return event.mode != NotifyGrab && event.mode != NotifyUngrab && event.detail != NotifyPointer &&
           event.detail != NotifyInferior;
}

static gboolean events_take(gint, GIOCondition, gpointer)
{
    while (XPending(focus.display) > 0) {
        XEvent event;
        XNextEvent(focus.display, &event);
        if (event.type == FocusIn && focus_moved(event.xfocus))
            focus_set(true);
        else if (event.type == FocusOut && focus_moved(event.xfocus))
            focus_set(false);
        else if (event.type == ConfigureNotify)
            place_take();
    }
    return G_SOURCE_CONTINUE;
}

bool reader_focus_follow(unsigned long window, GMainContext* context)
{
    focus.display = XOpenDisplay(nullptr);
    if (!focus.display)
        return false;
    focus.window = static_cast<Window>(window);
    XSelectInput(focus.display, focus.window, FocusChangeMask | StructureNotifyMask);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(focus.display, &focused, &revert);
    place_take();
    focus_set(focused == focus.window);
    GSource* source = g_unix_fd_source_new(ConnectionNumber(focus.display), G_IO_IN);
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(events_take)), nullptr,
                          nullptr);
    g_source_attach(source, context);
    g_source_unref(source);
    // Events the round trips above queued are taken at once.
    events_take(0, G_IO_IN, nullptr);
    return true;
}

bool reader_focus_held()
{
    return focus.focused;
}
