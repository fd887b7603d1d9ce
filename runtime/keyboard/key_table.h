// The key translation table, following the IBM PC/AT enhanced keyboard
// BIOS conventions: for each key, its scan code and its output with no
// modifier, with Shift, with Ctrl and with Alt. Written by its start, read
// by key intake.
#pragma once

#include <cstdint>

// 528 rows of ten values (identity, scan code, plain, Shift, Ctrl, Alt,
// four keypad columns).
extern int32_t key_table[528][10];
// Start-up, before key intake takes a key.
void key_table_init();
