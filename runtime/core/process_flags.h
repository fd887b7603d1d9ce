// Process-wide flags shared by the window, program, timer and display loop
// threads. None is locked: each is an atomic read where its reader looks,
// and a thread that waits for one blocks on a wake signal that the flag's
// writer bumps (runtime/platform/wake_signal.h).
#pragma once

#include <atomic>
#include <cstdint>

// bit 0: the window's close control was used; bit 1: a break key was pressed
// while exit_taken_over was set. Writer: window thread (close hook, key intake).
extern std::atomic<uint32_t> exit_request_bits;
// Set only by a statement this program does not use. Writer: none (stays clear).
extern std::atomic<uint8_t> exit_taken_over;
// Ctrl+Break or the error dialog's No. Writers: key intake (window thread),
// error dispatcher (program thread).
extern std::atomic<uint8_t> closing_requested;
// The shutdown sequence has begun. Writer: display loop thread only.
extern std::atomic<uint8_t> stop_flag;
// The program thread must run the event check at its next statement boundary.
// Writers: any thread sets it; only the program thread clears it.
extern std::atomic<uint32_t> event_pending;
// Bit 0: execution suspended by Pause. Writer: key intake (window thread).
extern std::atomic<uint8_t> suspend_flag;
// bit 0: the program thread has stopped; bit 1: the timer thread has stopped.
// Writers: program thread (bit 0), timer thread (bit 1).
extern std::atomic<uint32_t> thread_exit_bits;
// Set just before the display loop thread is created. Writer: start-up.
extern std::atomic<uint8_t> display_loop_started;
// Set right after the window is created. Writer: window thread.
extern std::atomic<uint8_t> window_created;
// The GL driver offers GL_EXT_framebuffer_object. Writer: window thread.
extern std::atomic<uint8_t> framebuffer_objects_available;

// Value given to the process exit by the shutdown sequence; never changed
// from 0 by this program. Writer: none after start-up.
extern std::atomic<int32_t> exit_status;
// Number of environment entries counted at start. Writer: start-up.
extern int32_t environment_count;
// Title for the window; null means "Untitled". Never set by this program.
extern const char* window_title;
