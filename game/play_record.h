// The play record: every variable of the game, and the save-file
// operations that move its lasting part to and from the save file.
#pragma once

#include <cstdint>

#include "runtime/files/get_put.h"
#include "runtime/strings/string_descriptor.h"

struct play_record {
    string_descriptor* key_text;          // last INKEY$ result
    string_descriptor* name_slots[21];    // entries 1-20: the user name, a slot per character
    string_descriptor* save_file_name;
    float* cash;
    float* guesses;                       // entries 1-7 (index 0 unused)
    float* char_index;
    float* name_codes;                    // entries 1-20
    float* entry_position;
    float* bet;
    float* fraction_amount;
    float* drawn;                         // entries 1-10
    float* guess_counter;
    float* current_guess;
    float* matched_count;
    float* multiplier;
    float* earned;
    // GET/PUT spans over the numeric fields, built with the variables.
    byte_span* cash_span;
    byte_span* guess_spans[8];
    byte_span* code_spans[21];
};

extern play_record game;

// Makes the variables: empty permanent strings, zeroed single cells and the
// spans in the scratch arena.
void play_record_create();

// Save-file operations; each opens the save file as #1 FOR BINARY, makes
// its transfers in order and closes #1. Their statements carry the source
// line numbers of the listing, counted from `first_line`.
void save_new_record();   // lines 36-45
void save_name_codes();   // lines 49-92
void load_record();       // lines 155-204
void save_all();          // lines 470-499
void load_last_numbers(); // lines 286-294
void save_guesses();      // lines 329-337
void save_cash(uint32_t first_line);  // 449-451 or 457-459
