// Keys from the window into the BIOS key buffer: the held-key list, the
// translation to (character, scan code) pairs, the shift-state bytes, and
// the keys that act at once (Break, Pause, Alt+Enter).
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/keyboard/key_codes.h"

// Set at the end of every key-down; SLEEP clears it and waits for it.
// Writers: key intake (window thread, display loop thread) sets it; the
// program thread clears it.
extern std::atomic<uint8_t> sleep_wake;

// A key pressed or released. Window thread (callbacks), display loop
// thread (lock-key reconciliation); one lock keeps them from overlapping.
void key_down(int32_t code);
void key_up(int32_t code);

// A character key from the window, as a code-page byte: Ctrl+letter
// arrives as the letter and byte 127 as Delete.
void char_key_event(uint8_t byte, bool down);

// A character the player's layout typed (Unicode, after the layout's dead
// keys, Compose and AltGr), taken into the code page and on as
// char_key_event; a character the code page has no code for types
// nothing. `key` is the window's number for the physical key that typed
// it, so that letting that key go releases the code its press typed,
// whatever the layout would make of the key by then; key 0 is text with no
// key behind it (a phone keyboard's), pressed and released at once.
// `level_shift`: the layout's AltGr level typed a printable character, so
// Ctrl and Alt held (the form in which some systems report AltGr) do not
// make it a Ctrl or Alt key.
void typed_key_down(uint32_t key, uint32_t code_point, bool level_shift);
void typed_key_up(uint32_t key);

// A special key from the window (a window_key of the window backend): the
// function, arrow, paging, Insert and modifier keys; others are ignored.
void special_key_event(int32_t key, bool down);

// Alt+Enter goes to this handler and no further; the display owns the
// full-screen cycle. Set by start-up before the window exists; none by
// default.
void key_intake_on_fullscreen_key(void (*handler)());

// Whether the code is in the held-key list.
bool key_held(int32_t code);

// Rewrites the shift-state bytes 0x417, 0x418 and 0x496 from the held keys.
void shift_state_update();

// Start-up: the lock and modifier states the keyboard reports right now,
// and an empty BIOS key buffer.
void key_state_startup_sync();

// The check of the lock toggles against the held keys, run when the
// keyboard reports that a toggle may have changed.
void lock_state_sync();

// Start-up, after key_state_startup_sync: the keyboard's side channel
// starts reporting as things happen. Pause and Break go through
// special_key_event, a lock toggle's change through lock_state_sync.
void key_watch_begin();

// Pushes a pair into the BIOS key buffer; false when it is full.
bool bios_buffer_push(uint8_t character, uint8_t scan);
