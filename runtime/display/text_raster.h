// Turns a text page into frame pixels, redrawing only the cells whose look
// changed since the newest frame it built.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/display/frame_ring.h"
#include "runtime/screen/screen_image.h"

// Who wants frames to carry the screen's characters beside their pixels
// (frame_buffer::text): a presenter that gives the screen as text too, and
// the screen readers while one listens. Frames carry them while any bit is
// set. Writers: the presenter's start (presentation_start, from
// display_start, before the display loop builds) its bit, the screen
// reading's listening its own, each with an atomic or/and; read by the
// builder.
constexpr uint8_t FRAME_TEXT_FOR_PRESENTER = 1;
constexpr uint8_t FRAME_TEXT_FOR_READERS = 2;
extern std::atomic<uint8_t> frame_text_wanted;
// Draw the next pass whole, with its text, even when the page did not
// change: a reader has just begun to listen and the frame shown may carry
// no text. Writers: the screen reading sets it (any thread), the builder
// takes it (exchange) at the start of a pass.
extern std::atomic<uint8_t> frame_text_refresh;

// Fills the frame from the page, or returns false when nothing changed.
// The blink phase (0 or 1) hides blinking characters and shows the cursor
// when 1. Display loop thread only.
bool text_rasterize(const screen_image* page, frame_buffer* frame, uint32_t blink_phase);

// Rows of the cursor shape (first line, last line) in a cell of the given
// height: first_row and last_row, or false when no row is drawn.
bool cursor_rows(int32_t first_line, int32_t last_line, int32_t cell_height, int32_t& first_row, int32_t& last_row);

// The ways of drawing glyph rows this build has: vector instructions where
// the target has them, and plain code on every target; each draws the same
// pixels. The fastest the processor runs is used unless a test asks for
// another. Paths are numbered from 0, the plain one last; false for a path
// the processor cannot run.
int32_t text_raster_path_count();
bool text_raster_use_path(int32_t path);
void text_raster_use_fastest_path();

// Copies the first `bytes` bytes of the page's cells (or pixels) while the
// program thread may be writing them: the display side's one deliberate
// unsynchronised read, which may catch a statement half done.
void page_cells_read(const screen_image* page, uint8_t* out, size_t bytes);

// Forgets what was last drawn, so that the next pass draws every cell.
void text_raster_reset();
