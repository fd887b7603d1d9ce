// Flags through which statements steer the display loop's frame builder.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/core/poll_activity.h"
#include "runtime/core/program_wake.h"

// 1: every frame step builds; 0: none builds; -1: build one more, then 0.
// Writers: INPUT (program thread) sets; the builder turns -1 into 0.
extern std::atomic<int32_t> autodisplay;
// Rebuild a graphics page even if unchanged. Writers: key intake sets it,
// the builder clears it.
extern std::atomic<int32_t> force_redraw;
// Display-pause handshake: 0 run, 1 asked to hold, 2 holding.
// Writers: the pausing statement (0 -> 1, 2 -> 0), the builder (1 -> 2).
extern std::atomic<int32_t> builder_hold;
// The rasteriser's snapshot describes the newest held frame. Writers: the
// builder, and the pausing statement (clears it while the builder holds).
extern std::atomic<uint8_t> snapshot_valid;

// Something a page shows (a cell, the cursor, the palette, the page shown)
// changed since the builder last looked. Writers: the statements set it
// (program thread), the display loop thread clears it before a pass.
extern std::atomic<uint8_t> page_changed;
// The display loop thread's signal: a page change, the close control, Break
// and an error's No all bump it. The thread blocks on it between steps.
extern wake_signal display_wake;

// Called by every statement that changes what a page shows. Cheap when it
// repeats: only the first change since the builder's last look wakes the
// display loop thread; the rest find the flag already set.
inline void display_page_changed()
{
    poll_activity_note();
    if (page_changed.load(std::memory_order_relaxed) == 0 && page_changed.exchange(1) == 0)
        wake_notify(display_wake);
}

// The program thread is blocked (for a key, a SLEEP, a pause, the display
// side's answer): what it changed so far is complete, so the display loop
// builds it at once. Writer: the program thread, through program_wait.
extern std::atomic<uint8_t> program_waiting;
// The program thread's block on program_wake (wake_wait's arguments and
// result), telling the display loop meanwhile that it waits.
bool program_wait(uint32_t seen, int64_t timeout_ms);

// Wakes the display loop thread to look at the exit flags at once.
void display_loop_wake();

// The flags' start values (start-up, before the threads).
void display_flags_init();

// Holds the frame builder while a statement rebuilds the pages or changes
// the text font; does nothing before the display loop runs or while
// autodisplay is 0. display_resume ends the hold.
void display_pause();
void display_resume();
