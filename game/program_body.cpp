// The game: title menu, new record and load, and the betting rounds. One
// statement per source line number of the listing, so that the line an
// error dialog shows can be found here; line labels are steps of their own.
#include <cmath>

#include "game/play_record.h"
#include "game/statements.h"
#include "runtime/core/extended.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/numbers/numeric_field.h"
#include "runtime/numbers/rnd.h"
#include "runtime/numbers/timer.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/statements/randomize_statement.h"
#include "runtime/statements/sleep_statement.h"

// Singles are computed at extended precision (the 80-bit `extended`, the
// same on every target) and rounded when stored.

// INT of an extended value: rounded to double, floored, stored as a single.
static float int_of(extended value)
{
    return static_cast<float>(std::floor(static_cast<double>(value)));
}

static void print_name_slots()
{
    for (int k = 1; k <= 20; ++k)
        print_item(game.name_slots[k]);
}

// One bet key: its letter, the divisor of the stake (0: all the cash) and
// the source lines of its key test and its stake.
struct bet_key {
    string_descriptor* letter;
    float divisor;
    uint32_t test_line, stake_line;
};

static const bet_key bet_keys[] = {
    {text<"a">(), 0, 218, 221},  {text<"h">(), 2, 224, 226},   {text<"f">(), 4, 230, 232},
    {text<"t">(), 3, 236, 238},  {text<"e">(), 8, 242, 244},   {text<"s">(), 16, 248, 250},
    {text<"r">(), 32, 254, 256}, {text<"x">(), 64, 260, 262},  {text<"o">(), 128, 266, 268},
};

void game_program_body()
{
    play_record_create();

title:
    // Lines 1-9: clear, the menu, wait for 1 (load) or 2 (new).
    L(1);
    cls(0, 0, 0);
    S(2);
    print_text_item(text<"dq7">());
    print_line_end();
    S(3);
    print_text_item(text<"1 - load save play data">());
    print_line_end();
    S(4);
    print_text_item(text<"2 - new save play data">());
    print_line_end();
    S(5);
    for (;;) {
        string_assign(game.key_text, inkey());
        S(7);
        if (IF_TEXT(string_equal(game.key_text, text<"1">()), 8))
            goto load;
        if (IF_TEXT(string_equal(game.key_text, text<"2">()), 9))
            goto new_record;
    }

new_record:
    // Lines 11-45: blank name slots 12-31, clear 33, file name 34, money 35,
    // the new save file 36-45.
    L(11);
    for (int k = 1; k <= 20; ++k) {
        string_assign(game.name_slots[k], text<" ">());
        S(11 + k);
    }
    cls(0, 0, 0);
    S(33);
    input_one(text<"enter a filename">(), game.save_file_name, TYPE_STRING, 34);
    input_one(text<"enter money amount">(), game.cash, TYPE_SINGLE, 35);
    save_new_record();

name_screen:
    // Lines 46-92: clear 47, prompt and name slots 48, name codes to the save
    // file 49-92.
    L(46);
    cls(0, 0, 0);
    S(47);
    print_text_item(text<"enter your username (up to 20 characters): ">());
    print_name_slots();
    print_line_end();
    S(48);
    save_name_codes();

name_entry:
    // Lines 93-150: key 95, Enter 96-97, Backspace 100-125, a character
    // into the next slot 128-150.
    L(93);
    string_assign(game.key_text, inkey());
    S(95);
    if (IF_TEXT(string_equal(game.key_text, string_chr(13)), 96)) {
        *game.entry_position = 0;
        S(97);
        goto main_screen;
    }
    if (IF_TEXT(string_equal(game.key_text, string_chr(8)), 100)) {
        if (IF_NUMBER(*game.entry_position <= 0, 102)) {
            *game.entry_position = 1;
            S(103);
        }
        for (int k = 1; k <= 20; ++k) {
            if (IF_NUMBER(*game.entry_position == k, 104 + k))
                string_assign(game.name_slots[k], text<" ">());
            S(104 + k);
        }
        *game.entry_position = static_cast<float>(extended{*game.entry_position} - 1);
        S(125);
        goto name_screen;
    }
    if (IF_TEXT(string_not_equal(game.key_text, text<"">()), 128)) {
        if (IF_NUMBER(*game.entry_position == 20, 129))
            goto name_entry;
        *game.entry_position = static_cast<float>(extended{*game.entry_position} + 1);
        S(130);
        for (int k = 1; k <= 20; ++k) {
            if (IF_NUMBER(*game.entry_position == k, 130 + k))
                string_assign(game.name_slots[k], game.key_text);
            S(130 + k);
        }
        goto name_screen;
    }
    goto name_entry;

load:
    // Lines 153-204: file name 154, the save file read 155-184, name slots
    // from their codes 185-204.
    L(153);
    input_one(text<"enter file name">(), game.save_file_name, TYPE_STRING, 154);
    load_record();

main_screen:
    // Lines 207-269: clear 208, the screen 210-214, key 216, save 217, stake
    // keys 218-269 (key test and stake lines in bet_keys).
    L(207);
    cls(0, 0, 0);
    S(208);
    print_text_item(text<"Username:">());
    print_name_slots();
    print_line_end();
    S(210);
    print_text_item(text<"bet how much? or a = ALL h = 1/2 t = 1/3 f = 1/4 e = 1/8 s = 1/16">());
    print_line_end();
    S(211);
    print_text_item(text<"r = 1/32 x = 1/64 o = 1/128">());
    print_line_end();
    S(212);
    print_text_item(text<"g = save game data">());
    print_line_end();
    S(213);
    print_text_item(text<"total cash:">());
    print_number_item(*game.cash);
    print_text_item(text<"$">());
    print_line_end();
    S(214);
    for (;;) {
        string_assign(game.key_text, inkey());
        S(216);
        if (IF_TEXT(string_equal(game.key_text, text<"g">()), 217))
            goto save;
        for (const bet_key& key : bet_keys) {
            if (!IF_TEXT(string_equal(game.key_text, key.letter), key.test_line))
                continue;
            if (key.divisor == 0) {
                *game.bet = *game.cash;
                S(key.stake_line);
            } else {
                *game.fraction_amount = int_of(extended{*game.cash} / key.divisor);
                S(key.stake_line);
                *game.bet = *game.fraction_amount;
                S(key.stake_line + 1);
            }
            goto stake_taken;
        }
    }

stake_taken:
    // Lines 275-283: cash less the stake 276, stake and question 277-278,
    // y/n key 280-283.
    L(275);
    *game.cash = static_cast<float>(extended{*game.cash} - *game.bet);
    S(276);
    print_text_item(text<"lose: ">());
    print_number_item(*game.bet);
    print_text_item(text<"$">());
    print_line_end();
    S(277);
    print_text_item(text<"use last numbers?(y/n)">());
    print_line_end();
    S(278);
    for (;;) {
        string_assign(game.key_text, inkey());
        S(280);
        if (IF_TEXT(string_equal(game.key_text, text<"y">()), 281))
            goto last_numbers;
        if (IF_TEXT(string_equal(game.key_text, text<"Y">()), 282))
            goto last_numbers;
        if (IF_TEXT(string_not_equal(game.key_text, text<"">()), 283))
            goto new_numbers;
    }

last_numbers:
    // Lines 285-296: the last guesses read 286-294, shown 296.
    L(285);
    load_last_numbers();
    print_text_item(text<"last numbers: ">());
    for (int k = 1; k <= 7; ++k)
        print_number_item(game.guesses[k]);
    print_line_end();
    S(296);
    goto draw;

new_numbers:
    // Lines 298-320: prompt 299, seven guesses 300-320 (three lines each:
    // label, INPUT, range test).
    L(298);
    print_text_item(text<"guess 7 numbers(0 - 50)">());
    print_line_end();
    S(299);
    for (int k = 1; k <= 7; ++k) {
        static string_descriptor* const prompts[8] = {
            nullptr,               text<"number 1: ">(), text<"number 2: ">(), text<"number 3: ">(),
            text<"number 4: ">(), text<"number 5: ">(), text<"number 6: ">(), text<"number 7: ">()};
        const uint32_t label_line = 300 + 3 * (k - 1);
    ask_again:
        L(label_line);
        input_one(prompts[k], &game.guesses[k], TYPE_SINGLE, label_line + 1);
        if (IF_NUMBER(game.guesses[k] > 50, label_line + 2))
            goto ask_again;
    }

draw:
    // Lines 328-431: guesses saved 329-337, first draw 338-339, draws 2-10
    // with their repeat tests 340-411, matching 413-431.
    L(328);
    save_guesses();
    randomize(timer_seconds(0, false), RANDOMIZE_VALUE);
    S(338);
    game.drawn[1] = int_of(extended{rnd_next(0, false)} * 51.0f);
    S(339);
    for (int k = 2; k <= 10; ++k) {
        static const uint32_t label_lines[11] = {0, 0, 340, 344, 349, 355, 362, 370, 379, 389, 400};
        const uint32_t line = label_lines[k];
    draw_again:
        L(line);
        randomize(timer_seconds(0, false), RANDOMIZE_VALUE);
        S(line + 1);
        game.drawn[k] = int_of(extended{rnd_next(0, false)} * 51.0f);
        S(line + 2);
        for (int m = 1; m < k; ++m)
            if (IF_NUMBER(game.drawn[k] == game.drawn[m], line + 2 + m))
                goto draw_again;
    }

    // Matching.
    for (;;) {
        *game.guess_counter = static_cast<float>(extended{*game.guess_counter} + 1);
        S(413);
        for (int k = 1; k <= 7; ++k) {
            if (IF_NUMBER(*game.guess_counter == k, 413 + k))
                *game.current_guess = game.guesses[k];
            S(413 + k);
        }
        if (IF_NUMBER(*game.guess_counter == 8, 421))
            goto payout;
        for (int m = 1; m <= 10; ++m) {
            if (IF_NUMBER(*game.current_guess == game.drawn[m], 421 + m))
                *game.matched_count = static_cast<float>(extended{*game.matched_count} + 1);
            S(421 + m);
        }
    }

payout:
    // Lines 434-467: counter reset 435, multiplier 437-441, winnings and cash 443-444, results
    // 445-448, cash saved 449-451, reset 452-454, out of money 455, SLEEP 467.
    L(434);
    *game.guess_counter = 0;
    S(435);
    {
        static const float multipliers[8] = {0, 0, 0, 5, 50, 75, 100, 250};
        for (int matches = 3; matches <= 7; ++matches) {
            if (IF_NUMBER(*game.matched_count == matches, 434 + matches))
                *game.multiplier = multipliers[matches];
            S(434 + matches);
        }
    }
    *game.earned = static_cast<float>(extended{*game.bet} * *game.multiplier);
    S(443);
    *game.cash = static_cast<float>(extended{*game.cash} + *game.earned);
    S(444);
    for (int k = 1; k <= 10; ++k)
        print_number_item(game.drawn[k]);
    print_line_end();
    S(445);
    print_text_item(text<"matched">());
    print_number_item(*game.matched_count);
    print_text_item(text<"numbers">());
    print_line_end();
    S(446);
    print_text_item(text<"earned: ">());
    print_number_item(*game.earned);
    print_text_item(text<"$">());
    print_line_end();
    S(447);
    print_text_item(text<"total cash: ">());
    print_number_item(*game.cash);
    print_text_item(text<"$">());
    print_line_end();
    S(448);
    save_cash(449);
    *game.multiplier = 0;
    S(452);
    *game.earned = 0;
    S(453);
    *game.matched_count = 0;
    S(454);
    if (IF_NUMBER(*game.cash <= 0, 455))
        goto out_of_money;
    sleep_seconds(0, false);
    S(467);
    goto main_screen;

out_of_money:
    // Lines 456-464: cash 0 saved 456-459, message 461, any key 463-464.
    *game.cash = 0;
    S(456);
    save_cash(457);
    print_text_item(text<"you are out of money">());
    print_line_end();
    S(461);
    for (;;) {
        string_assign(game.key_text, inkey());
        S(463);
        if (IF_TEXT(string_not_equal(game.key_text, text<"">()), 464))
            goto title;
    }

save:
    // Lines 469-500: the whole record saved 470-499, message 500.
    L(469);
    save_all();
    print_text_item(text<"save data saved">());
    print_line_end();
    S(500);
    goto main_screen;
}
