// Where the save file keeps the lasting part of the play record: 135
// bytes of little-endian singles, at the 1-based positions that GET and
// PUT take. The save operations and the page's records panel (through
// the generated interface.js) both read these, so a record the game writes
// is one the panel takes.
#pragma once

#include <cstdint>

constexpr int32_t PLAY_RECORD_FIELD_BYTES = 4;  // one single
constexpr int32_t PLAY_RECORD_NAME_CODES = 20;  // the user name, one code per character
constexpr int32_t PLAY_RECORD_NAME_AT = 4;      // name code k (1-20) at k * 4
constexpr int32_t PLAY_RECORD_GUESSES = 7;      // the last seven numbers
constexpr int32_t PLAY_RECORD_GUESSES_AT = 84;  // guess k (1-7) at 84 + (k - 1) * 4
constexpr int32_t PLAY_RECORD_CASH_AT = 132;
constexpr int32_t PLAY_RECORD_BYTES = PLAY_RECORD_CASH_AT - 1 + PLAY_RECORD_FIELD_BYTES;

static_assert(PLAY_RECORD_NAME_AT * PLAY_RECORD_NAME_CODES < PLAY_RECORD_GUESSES_AT, "the name ends before the guesses");
static_assert(PLAY_RECORD_GUESSES_AT + PLAY_RECORD_GUESSES * PLAY_RECORD_FIELD_BYTES <= PLAY_RECORD_CASH_AT,
              "the guesses end before the cash");
static_assert(PLAY_RECORD_BYTES == 135, "the save file's size, which every stored record has");
