// The window layer's close hook.
#pragma once

// Records the close control's use for the display loop thread's exit watch
// (bit 0 of exit_request_bits), wakes that thread, and does nothing else.
// Window thread.
void window_close_requested();
