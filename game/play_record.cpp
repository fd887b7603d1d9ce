/*
 * Allocates the game's variables and moves the lasting ones between memory and the save file.
 * Creation ties a byte span to each saved number, and the save and load operations hand those
 * spans to PUT and GET between one open and one close, so creation must run first. The name is
 * stored as character codes, converted from and to its string slots.
 */
#include "game/play_record.h"

#include <cstring>

#include "game/play_record_layout.h"
#include "game/statements.h"
#include "runtime/core/arena.h"
#include "runtime/files/file_table.h"
#include "runtime/numbers/integer_argument.h"

// Static storage leaves the pointers null until play_record_create runs; entry 0 of name_slots,
// guess_spans and code_spans stays null after it.
play_record game;

static float* single_cell()
{
    auto* cell = reinterpret_cast<float*>(arena_alloc(4));
    *cell = 0;
    return cell;
}

static float* single_array(int entries)
{
    // The extra cell lets callers index from 1: seven guesses take 4 * 8 = 32 bytes.
    auto* cells = reinterpret_cast<float*>(arena_alloc(4 * (entries + 1)));
    std::memset(cells, 0, 4 * (entries + 1));
    return cells;
}

// The span covers the variable's own four bytes, so a GET changes the variable itself and a PUT
// sends its current value.
static byte_span* span_of(float* cell)
{
    return byte_span_make(cell, 4, reinterpret_cast<byte_span*>(arena_alloc(sizeof(byte_span))));
}

void play_record_create()
{
    game.key_text = string_new(0, false);
    for (int k = 1; k <= 20; ++k)
        game.name_slots[k] = string_new(0, false);
    game.save_file_name = string_new(0, false);
    game.cash = single_cell();
    game.guesses = single_array(7);
    game.char_index = single_cell();
    game.name_codes = single_array(20);
    game.entry_position = single_cell();
    game.bet = single_cell();
    game.fraction_amount = single_cell();
    game.drawn = single_array(10);
    game.guess_counter = single_cell();
    game.current_guess = single_cell();
    game.matched_count = single_cell();
    game.multiplier = single_cell();
    game.earned = single_cell();
    game.cash_span = span_of(game.cash);
    for (int k = 1; k <= 7; ++k)
        game.guess_spans[k] = span_of(&game.guesses[k]);
    for (int k = 1; k <= 20; ++k)
        game.code_spans[k] = span_of(&game.name_codes[k]);
}

static void open_save_file(uint32_t line)
{
    file_open(game.save_file_name, MODE_BINARY, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, 0, false);
    S(line);
}

static void close_save_file(uint32_t line)
{
    file_close(1, true);
    S(line);
}

// PUT or GET of the seven guesses at 84, 88, ..., 108, one statement each.
static void transfer_guesses(bool put, uint32_t first_line)
{
    for (int k = 1; k <= PLAY_RECORD_GUESSES; ++k) {
        if (put)
            file_put(1, PLAY_RECORD_GUESSES_AT + PLAY_RECORD_FIELD_BYTES * (k - 1), game.guess_spans[k], true);
        else
            file_get(1, PLAY_RECORD_GUESSES_AT + PLAY_RECORD_FIELD_BYTES * (k - 1), game.guess_spans[k], true);
        S(first_line + k - 1);
    }
}

static void transfer_codes(bool put, uint32_t first_line)
{
    // Code 1 goes to byte 4 and code 20 to bytes 80-83, ending just before the guesses.
    for (int k = 1; k <= PLAY_RECORD_NAME_CODES; ++k) {
        if (put)
            file_put(1, PLAY_RECORD_NAME_AT * k, game.code_spans[k], true);
        else
            file_get(1, PLAY_RECORD_NAME_AT * k, game.code_spans[k], true);
        S(first_line + k - 1);
    }
}

void save_new_record()
{
    open_save_file(36);
    transfer_guesses(true, 37);
    file_put(1, PLAY_RECORD_CASH_AT, game.cash_span, true);
    S(44);
    close_save_file(45);
}

void save_name_codes()
{
    open_save_file(49);
    *game.char_index = 1;
    S(50);
    // char_index stays 1, so each slot gives the code of its first character. This must precede
    // the transfer, which sends name_codes and not the slots.
    for (int k = 1; k <= 20; ++k) {
        game.name_codes[k] = static_cast<float>(
            string_asc(string_mid(game.name_slots[k], int32_argument(*game.char_index), 1, true)));
        S(51 + k);
    }
    transfer_codes(true, 72);
    close_save_file(92);
}

void load_record()
{
    open_save_file(155);
    transfer_codes(false, 156);
    transfer_guesses(false, 176);
    file_get(1, PLAY_RECORD_CASH_AT, game.cash_span, true);
    S(183);
    close_save_file(184);
    // The file holds codes only, so the slots that the screens print are rebuilt here.
    for (int k = 1; k <= 20; ++k) {
        string_assign(game.name_slots[k], string_chr(int32_argument(game.name_codes[k])));
        S(184 + k);
    }
}

// Writes name_codes as they stand, relying on save_name_codes or load_record having matched them
// to the slots.
void save_all()
{
    open_save_file(470);
    transfer_codes(true, 471);
    transfer_guesses(true, 491);
    file_put(1, PLAY_RECORD_CASH_AT, game.cash_span, true);
    S(498);
    close_save_file(499);
}

// Replaces the guesses in memory with the stored seven.
void load_last_numbers()
{
    open_save_file(286);
    transfer_guesses(false, 287);
    close_save_file(294);
}

void save_guesses()
{
    open_save_file(329);
    transfer_guesses(true, 330);
    close_save_file(337);
}

// With first_line 449, the open is 449, the PUT 450 and the close 451.
void save_cash(uint32_t first_line)
{
    open_save_file(first_line);
    file_put(1, PLAY_RECORD_CASH_AT, game.cash_span, true);
    S(first_line + 1);
    close_save_file(first_line + 2);
}
