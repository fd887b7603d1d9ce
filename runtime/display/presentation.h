// The window thread's side of the display: pacing redisplays, drawing the
// newest frame into the window, and keeping the window at the frame's
// size or in one of the full-screen modes.
#pragma once

#include <atomic>
#include <cstdint>

// 0 windowed, 1 full screen stretched, 2 full screen with aspect kept.
// Window thread only.
extern int32_t fullscreen_mode;
// Mode asked for by the full-screen key, -1 for none. Writer: key intake.
extern std::atomic<int32_t> fullscreen_request;
// Linear filtering in full-screen modes. Writer: key intake.
extern std::atomic<uint8_t> fullscreen_smooth;

// FreeGLUT callbacks.
void display_timer(int value);
void present_frame();
void window_reshaped(int width, int height);

// Forgets every GL setting the drawing code remembers (start-up).
void presentation_reset();
