#include "runtime/platform/x11/reader_start.h"

#include <atk-bridge.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runtime/platform/x11/reader_listeners.h"
#include "runtime/platform/x11/reader_util.h"

bool reader_bus_known()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") || std::getenv("AT_SPI_BUS_ADDRESS"))
        return true;
    const char* runtime_folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return runtime_folder && stat((std::string(runtime_folder) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

GMainContext* reader_bridge_open(AtkObject* root, void (*changed)(bool any), void (*came)())
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    reader_util_install(root);
    if (!g_get_prgname())
        g_set_prgname("dq7");
    // Before the bridge: its own filter of the registry's signals takes
    // them, and a filter added after it never sees them.
    if (!reader_listeners_follow(changed, came) || atk_bridge_adaptor_init(nullptr, nullptr) != 0)
        return nullptr;  // no accessibility bus: no reader can come
    // Given once the bridge is set up (before, it has nothing to move);
    // it moves its bus and its sources to the context.
    atk_bridge_set_event_context(context);
    return context;
}
