#include "runtime/lifecycle/window_wiring.h"

#include "runtime/core/process_flags.h"
#include "runtime/display/presentation.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/platform/window_backend.h"

void window_system_init()
{
    platform_window_system_init();
}

void window_run(int argc, char** argv)
{
    key_intake_on_fullscreen_key(presentation_fullscreen_key);
    window_handlers handlers;
    handlers.created = presentation_window_created;
    handlers.draw = present_frame;
    handlers.reshaped = window_reshaped;
    // The close control only records the request; the display loop thread
    // ends the process once the program thread has stopped.
    handlers.closed = window_close_requested;
    handlers.character_key = char_key_event;
    handlers.special_key = special_key_event;
    platform_window_run(argc, argv, window_title ? window_title : "Untitled", handlers);
}
