// This backend does not expose the screen to the platform's readers yet:
// the runtime's screen reading stays idle, as no reader ever listens.
#include "runtime/platform/screen_reader.h"

void platform_reader_start(const reader_source&, const char*) {}

void platform_reader_changed() {}
