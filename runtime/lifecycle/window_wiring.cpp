#include "runtime/lifecycle/window_wiring.h"

#include "runtime/core/close_request.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/presentation.h"
#include "runtime/display/screen_reading.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/platform/memory_policy.h"
#include "runtime/platform/window_backend.h"

void window_system_init()
{
    platform_window_system_init();
}

static const char* window_name()
{
    return window_title ? window_title : "Untitled";
}

// The window exists: the presenter's checks, and the screen handed to the
// platform's screen readers under the window's name.
static void window_opened()
{
    presentation_window_created();
    screen_reading_start(window_name());
}

void window_run(int argc, char** argv)
{
    presentation_reset();
    key_intake_on_fullscreen_key(presentation_fullscreen_key);
    window_handlers handlers;
    handlers.created = window_opened;
    handlers.shown = presentation_window_shown;
    handlers.draw = present_frame;
    handlers.reshaped = window_reshaped;
    // The close control only records the request; the display loop thread
    // ends the process once the program thread has stopped.
    handlers.closed = window_close_requested;
    handlers.typed_key_down = typed_key_down;
    handlers.typed_key_up = typed_key_up;
    handlers.special_key = special_key_event;
    platform_window_run(argc, argv, window_name(), handlers);
}

// The desktop program's start-up: the window system made ready for threads
// first, then the runtime and its threads, then the window on this thread.
void runtime_main(int argc, char** argv)
{
    platform_memory_policy();
    window_system_init();
    runtime_prepare(argc, argv);
    runtime_start_threads();
    window_run(argc, argv);
}
