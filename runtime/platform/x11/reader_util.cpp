#include "runtime/platform/x11/reader_util.h"

#include <cstring>
#include <vector>


namespace {
struct key_listener {
    guint id;
    AtkKeySnoopFunc listener;
    gpointer data;
};
struct window_hook {
    guint id;
    guint signal;
    gulong hook;
};
// The listeners, on the accessibility thread alone.
struct reader_util_record {
    // ATK's own listeners for object signals ("Gtk:AtkText:text-insert").
    guint (*object_listener_add)(GSignalEmissionHook, const gchar*) = nullptr;
    void (*object_listener_remove)(guint) = nullptr;
    std::vector<key_listener> keys;
    std::vector<window_hook> windows;
    AtkObject* root = nullptr;  // the application
    // Numbers for the listeners added here, above those ATK gives its own.
    guint next_id = 0x40000000u;
};
reader_util_record util;
}  // namespace

static AtkObject* util_root()
{
    return util.root;
}

static const gchar* toolkit_name()
{
    return "dq7";
}

static const gchar* toolkit_version()
{
    return "1";
}

// "window:<signal>" names a signal of the window interface, which ATK's
// own listeners do not know (a toolkit hooks its windows' signals); the
// frame emits them.
static guint listener_add(GSignalEmissionHook listener, const gchar* event_type)
{
    static const char window_prefix[] = "window:";
    if (std::strncmp(event_type, window_prefix, sizeof window_prefix - 1) != 0)
        return util.object_listener_add(listener, event_type);
    const guint signal = g_signal_lookup(event_type + sizeof window_prefix - 1, ATK_TYPE_WINDOW);
    if (signal == 0)
        return 0;
    const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(event_type), g_free);
    util.windows.push_back({util.next_id, signal, hook});
    return util.next_id++;
}

static void listener_remove(guint id)
{
    for (auto it = util.windows.begin(); it != util.windows.end(); ++it)
        if (it->id == id) {
            g_signal_remove_emission_hook(it->signal, it->hook);
            util.windows.erase(it);
            return;
        }
    util.object_listener_remove(id);
}

static guint key_listener_add(AtkKeySnoopFunc listener, gpointer data)
{
    util.keys.push_back({util.next_id, listener, data});
    return util.next_id++;
}

static void key_listener_remove(guint id)
{
    for (auto it = util.keys.begin(); it != util.keys.end(); ++it)
        if (it->id == id) {
            util.keys.erase(it);
            return;
        }
}

void reader_util_install(AtkObject* root)
{
    util.root = root;
    AtkUtilClass* type_class = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util.object_listener_add = type_class->add_global_event_listener;
    util.object_listener_remove = type_class->remove_global_event_listener;
    type_class->add_global_event_listener = listener_add;
    type_class->remove_global_event_listener = listener_remove;
    type_class->add_key_event_listener = key_listener_add;
    type_class->remove_key_event_listener = key_listener_remove;
    type_class->get_root = util_root;
    type_class->get_toolkit_name = toolkit_name;
    type_class->get_toolkit_version = toolkit_version;
    // The window interface's signals exist once it is loaded.
    g_type_default_interface_ref(ATK_TYPE_WINDOW);
}

bool reader_util_keys_listened()
{
    return !util.keys.empty();
}

bool reader_util_key(AtkKeyEventStruct& key)
{
    // A listener may remove itself while it runs.
    const std::vector<key_listener> listeners = util.keys;
    bool taken = false;
    for (const key_listener& each : listeners)
        taken |= each.listener(&key, each.data) != 0;
    return taken;
}
