// Flags through which statements steer the display loop's frame builder.
#pragma once

#include <atomic>
#include <cstdint>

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

// The flags' start values (start-up, before the threads).
void display_flags_init();

// Holds the frame builder while a statement rebuilds the pages or changes
// the text font; does nothing before the display loop runs or while
// autodisplay is 0. display_resume ends the hold.
void display_pause();
void display_resume();
