// What the window library does not do the runtime's way, per platform,
// beside the FreeGLUT backend: Pause and Break reaching key intake as
// window keys, and (where FreeGLUT would destroy the window) the close
// control only reporting.
#pragma once

#include "runtime/platform/window_backend.h"

// Right after the window is created, on the window thread, before its
// event loop runs.
void platform_window_extras_attach(const window_handlers& handlers);
