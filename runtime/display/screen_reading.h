// The screen as screen readers read it: what each frame's text says, what
// changed from the screen a reader was last given, and the hand-over of
// both from the window thread, which shows the frames, to the thread where
// the platform's readers are served. The decisions are made here, the same
// on every target; the backends only expose them (screen_reader.h).
#pragma once

#include <cstdint>

#include "runtime/display/frame_ring.h"
#include "runtime/platform/screen_reader.h"

// The screen of `rows` x `columns` codes (row by row) with the caret at the
// cursor's cell (0-based; clamped to the screen).
reader_screen reading_screen_of(const uint8_t* codes, int32_t columns, int32_t rows, int32_t caret_column,
                                int32_t caret_row);

// What changed from `before` to `after`: the typing or erasing at the caret
// when one row changed there and the caret moved over the change (or, for
// erasing, stayed at either end of it); one character put at or taken from
// the end of the one row that changed, wherever the caret is (the echo of a
// key on a line drawn again whole); else the rows that changed. Screens of
// different heights differ in every row.
reader_update reading_compare(const reader_screen& before, const reader_screen& after);

// Everything a first look at the screen reads: every row, as changed.
reader_update reading_whole(const reader_screen& screen);

// The window thread, once the window exists: hands the platform's readers
// the screen (platform_reader_start). `title` is the window's name.
void screen_reading_start(const char* title);

// The window thread, for each new frame it shows: while a reader listens,
// the frame's text becomes the newest screen, and the backend is told once
// a screen that differs from the one before has stood for a moment (a
// frame may show a statement half done). Nothing is done while none
// listens.
void screen_reading_follow(const frame_buffer* frame);

// How the window thread waits for a screen to stand (a timer that calls
// `tick` on it after `ms`) and whom it then tells: the window's timer and
// the backend (screen_reading_start gives them; a test may give its own).
// With no timer every new screen is told at once.
void screen_reading_schedule(void (*after)(unsigned ms, void (*tick)(int), int value), void (*tell)());

// The readers' side (any thread; what reader_source gives the backends).
bool screen_reading_take(reader_screen& screen, reader_update& update);
void screen_reading_listening(bool on);

// Forgets every screen and stops listening (start-up, and tests).
void screen_reading_reset();
