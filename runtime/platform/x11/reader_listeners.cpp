#include "runtime/platform/x11/reader_listeners.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <set>
#include <string>
#include <utility>

namespace {
// The listeners the registry reported, as (client, event) pairs. The
// accessibility thread alone: the bus is dispatched on its context.
struct reader_listeners_record {
    std::multiset<std::pair<std::string, std::string>> listeners;
    bool any = false;
    void (*changed)(bool any) = nullptr;
    void (*came)() = nullptr;
    GMainContext* context = nullptr;
    GSource* came_time = nullptr;  // the wait for the last of a reader's listeners
};
reader_listeners_record follow;
}  // namespace

// How long after a listener came the others of the same reader are taken
// to be there.
constexpr guint CAME_AFTER_MS = 250;

static gboolean came_now(gpointer)
{
    g_source_unref(follow.came_time);
    follow.came_time = nullptr;
    follow.came();
    return G_SOURCE_REMOVE;
}

// The listeners the registry knows changed.
static void listeners_changed(bool added)
{
    if (follow.any != !follow.listeners.empty()) {
        follow.any = !follow.listeners.empty();
        follow.changed(follow.any);
    }
    if (!added)
        return;
    if (follow.came_time) {
        g_source_destroy(follow.came_time);
        g_source_unref(follow.came_time);
    }
    follow.came_time = g_timeout_source_new(CAME_AFTER_MS);
    g_source_set_callback(follow.came_time, came_now, nullptr, nullptr);
    g_source_attach(follow.came_time, follow.context);
}

static const char REGISTRY_NAME[] = "org.a11y.atspi.Registry";
static const char REGISTRY_PATH[] = "/org/a11y/atspi/registry";
static const char REGISTRY_INTERFACE[] = "org.a11y.atspi.Registry";

// (bus name, event) from a message whose arguments start with them.
static bool listener_of(DBusMessageIter& args, std::pair<std::string, std::string>& listener)
{
    const char* name = nullptr;
    const char* event = nullptr;
    if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
        return false;
    dbus_message_iter_get_basic(&args, &name);
    if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
        return false;
    dbus_message_iter_get_basic(&args, &event);
    listener = {name, event};
    return true;
}

static DBusHandlerResult registry_signal(DBusConnection*, DBusMessage* message, void*)
{
    const bool came = dbus_message_is_signal(message, REGISTRY_INTERFACE, "EventListenerRegistered");
    const bool went = dbus_message_is_signal(message, REGISTRY_INTERFACE, "EventListenerDeregistered");
    if (!came && !went)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    DBusMessageIter args;
    std::pair<std::string, std::string> listener;
    if (dbus_message_iter_init(message, &args) && listener_of(args, listener)) {
        if (came) {
            follow.listeners.insert(listener);
            listeners_changed(true);
        } else if (auto at = follow.listeners.find(listener); at != follow.listeners.end()) {
            follow.listeners.erase(at);
            listeners_changed(false);
        }
    }
    // The bridge follows the same signals for its own ends.
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// The registry's answer: an array of (bus name, event).
static void listeners_known(DBusPendingCall* call, void*)
{
    DBusMessage* reply = dbus_pending_call_steal_reply(call);
    DBusMessageIter args, array, entry;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&args, &array);
        while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT) {
            dbus_message_iter_recurse(&array, &entry);
            std::pair<std::string, std::string> listener;
            if (listener_of(entry, listener))
                follow.listeners.insert(listener);
            dbus_message_iter_next(&array);
        }
        if (!follow.listeners.empty())
            listeners_changed(true);
    }
    if (reply)
        dbus_message_unref(reply);
}

bool reader_listeners_follow(void (*changed)(bool any), void (*came)())
{
    // The connection the bridge takes too.
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!bus)
        return false;
    follow.changed = changed;
    follow.came = came;
    follow.context = g_main_context_get_thread_default();
    dbus_connection_add_filter(bus, registry_signal, nullptr, nullptr);
    // Without an error to fill, the rule is sent and not waited for.
    dbus_bus_add_match(bus, "type='signal',interface='org.a11y.atspi.Registry',member='EventListenerRegistered'",
                       nullptr);
    dbus_bus_add_match(bus, "type='signal',interface='org.a11y.atspi.Registry',member='EventListenerDeregistered'",
                       nullptr);
    DBusMessage* ask = dbus_message_new_method_call(REGISTRY_NAME, REGISTRY_PATH, REGISTRY_INTERFACE,
                                                    "GetRegisteredEvents");
    DBusPendingCall* call = nullptr;
    if (ask && dbus_connection_send_with_reply(bus, ask, &call, DBUS_TIMEOUT_USE_DEFAULT) && call) {
        dbus_pending_call_set_notify(call, listeners_known, nullptr, nullptr);
        dbus_pending_call_unref(call);
    }
    if (ask)
        dbus_message_unref(ask);
    return true;
}
