// The screen for the desktop's screen readers: ATK objects registered on
// the accessibility bus by ATK's bridge, served by one accessibility thread
// that owns a GLib main context of its own. Every ATK call is made on that
// thread; the window thread only wakes it when a new screen waits.
#include <GL/glx.h>
#include <atk/atk.h>
#include <glib.h>

#include <atomic>
#include <string>

#include "runtime/platform/screen_reader.h"
#include "runtime/platform/threads.h"
#include "runtime/platform/x11/reader_focus.h"
#include "runtime/platform/x11/reader_keys.h"
#include "runtime/platform/x11/reader_objects.h"
#include "runtime/platform/x11/reader_start.h"

namespace {
struct reader_bridge_record {
    // Writer: the window thread, before the accessibility thread starts.
    reader_source source;
    std::string title;
    unsigned long window = 0;
    // The accessibility thread's context, once the bridge runs there.
    // Writer: the accessibility thread.
    std::atomic<GMainContext*> context{nullptr};
    // A new screen was announced and its take is on its way. Set by the
    // window thread (compare-and-swap), cleared by the accessibility thread.
    std::atomic<bool> take_queued{false};
    // The accessibility thread alone:
    bool listening = false;
    bool screen_since_listening = false;  // a screen was shown since a reader came
    bool focus_again_due = false;         // the focus is to be sent again once one is
};
reader_bridge_record bridge;
}  // namespace

static void focus_send_again()
{
    bridge.focus_again_due = false;
    if (reader_focus_held())
        reader_objects_focus(true, true);
}

static gboolean screen_take(gpointer)
{
    bridge.take_queued.store(false);
    reader_screen screen;
    reader_update update;
    if (!bridge.source.take(screen, update))
        return G_SOURCE_REMOVE;
    reader_objects_show(screen, update);
    if (bridge.listening)
        bridge.screen_since_listening = true;
    if (bridge.focus_again_due)
        focus_send_again();
    return G_SOURCE_REMOVE;
}

// A reader came: it reads the screen as it takes the focus, so the focus
// goes again once the screen it reads is there.
static void reader_came()
{
    if (bridge.screen_since_listening)
        focus_send_again();
    else
        bridge.focus_again_due = true;
}

static void listeners_changed(bool any)
{
    bridge.listening = any;
    bridge.screen_since_listening = false;
    bridge.source.listening(any);
    reader_keys_listened(any);
}

static void accessibility_main()
{
    reader_objects_make(bridge.title.c_str());
    GMainContext* context = reader_bridge_open(reader_objects_root(), listeners_changed, reader_came);
    if (!context)
        return;
    bridge.context.store(context);
    reader_keys_serve(context);
    reader_focus_follow(bridge.window, context);
    g_main_loop_run(g_main_loop_new(context, FALSE));
}

void platform_reader_start(const reader_source& source, const char* title)
{
    // Once, however often a test starts the runtime; never when no bus is
    // there to register on.
    static std::atomic<bool> started{false};
    if (!reader_bus_known() || started.exchange(true))
        return;
    bridge.source = source;
    bridge.title = title ? title : "";
    // The window library's context is current here: its drawable is the
    // window.
    bridge.window = glXGetCurrentDrawable();
    platform_thread_start(accessibility_main);
}

void platform_reader_changed()
{
    GMainContext* context = bridge.context.load();
    bool idle = false;
    if (!context || !bridge.take_queued.compare_exchange_strong(idle, true))
        return;
    // Attached, not invoked: the take must run on the accessibility
    // thread, never on the caller's.
    GSource* take = g_idle_source_new();
    g_source_set_callback(take, screen_take, nullptr, nullptr);
    g_source_attach(take, context);
    g_source_unref(take);
}
