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
    void (*changed)(bool any) = nullptr;
};
reader_listeners_record follow;
}  // namespace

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
            follow.changed(true);
        } else if (auto at = follow.listeners.find(listener); at != follow.listeners.end()) {
            follow.listeners.erase(at);
            if (follow.listeners.empty())
                follow.changed(false);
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
            follow.changed(true);
    }
    if (reply)
        dbus_message_unref(reply);
}

void reader_listeners_follow(void (*changed)(bool any))
{
    DBusConnection* bus = atspi_get_a11y_bus();
    if (!bus)
        return;
    follow.changed = changed;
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
}
