// The start of an accessibility thread's bridge, shared by the game's
// window and the dialog helper's box.
#pragma once

#include <atk/atk.h>
#include <glib.h>

// Whether a session bus is there, found without starting one: libdbus
// would otherwise launch a bus (and the accessibility bus after it) that
// stays after the program ends.
bool reader_bus_known();

// On the accessibility thread, with `root` (made on it) as the application:
// a GLib main context of the thread's own, ATK's toolkit side, the
// readers' listeners followed (reader_listeners.h: `changed`, `came`), and
// the bridge registered on the accessibility bus with that context. The
// context, or null when there is no accessibility bus.
GMainContext* reader_bridge_open(AtkObject* root, void (*changed)(bool any), void (*came)());
