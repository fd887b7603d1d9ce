// The terminal's ATK text interface: the screen's rows with line ends,
// offsets counted in characters, the caret at the text cursor. The
// accessibility thread alone.
#pragma once

#include <glib-object.h>

// The interface's table, for the terminal's type.
void reader_text_interface_init(gpointer iface, gpointer data);
