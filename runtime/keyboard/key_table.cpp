/*
 * Fills the table that turns a key and the modifiers held into a character and scan code pair.
 * Rows 0 to 255 are picked by character code, later ones by 256 plus an extended key's code. The
 * table is cleared first and then filled row by row, which must finish before key intake looks up
 * a key.
 */
#include "runtime/keyboard/key_table.h"

#include <cstring>

int32_t key_table[528][10];

// Key intake indexes these columns with plain numbers, 1 for the scan code and 2 to 5 for the
// outputs, so the order cannot change here alone.
enum column { IDENTITY, SCAN, PLAIN, SHIFT, CTRL, ALT };

static void row_set(int row, int32_t scan, int32_t plain, int32_t shift, int32_t ctrl, int32_t alt)
{
    int32_t* r = key_table[row];
    r[IDENTITY] = row;
    r[SCAN] = scan;
    r[PLAIN] = plain;
    r[SHIFT] = shift;
    r[CTRL] = ctrl;
    r[ALT] = alt;
}

// A zero low byte marks an output without a character: extended(0x1E) is 7680, which key intake
// splits into character 0 and scan 0x1E.
static int32_t extended(int32_t scan)
{
    return scan * 256;
}

// A printable key's two characters (unshifted and shifted) share its scan
// code, Ctrl and Alt outputs.
static void key_pair(char plain, char shifted, int32_t scan, int32_t ctrl, int32_t alt)
{
    // The row is chosen by the character already shifted, so Shift leaves it as it is.
    row_set(static_cast<uint8_t>(plain), scan, plain, plain, ctrl, alt);
    row_set(static_cast<uint8_t>(shifted), scan, shifted, shifted, ctrl, alt);
}

void key_table_init()
{
    // Character rows left unset keep scan 0, and key intake then pushes the character unchanged.
    std::memset(key_table, 0, sizeof key_table);
    for (int row = 0; row < 528; ++row)
        key_table[row][IDENTITY] = row;

    static const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) {
        const int32_t scan = letter_scan[i];
        row_set('A' + i, scan, 'A' + i, 'A' + i, i + 1, extended(scan));
        row_set('a' + i, scan, 'a' + i, 'a' + i, i + 1, extended(scan));
    }

    const char digits[] = "1234567890", symbols[] = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        // '1' gets 0x02 and '0', last in the string, 0x0B.
        const int32_t scan = 0x02 + i;
        int32_t ctrl = 0;
        if (digits[i] == '2')
            ctrl = extended(0x03);
        if (digits[i] == '6')
            ctrl = 30;
        key_pair(digits[i], symbols[i], scan, ctrl, extended(0x78 + i));
    }
    key_pair('-', '_', 0x0C, 31, extended(0x82));
    key_pair('=', '+', 0x0D, 0, extended(0x83));
    key_pair('[', '{', 0x1A, 27, extended(0x1A));
    key_pair(']', '}', 0x1B, 29, extended(0x1B));
    key_pair('\\', '|', 0x2B, 28, extended(0x2B));
    key_pair(';', ':', 0x27, 0, extended(0x27));
    key_pair('\'', '"', 0x28, 0, extended(0x28));
    key_pair('`', '~', 0x29, 0, extended(0x29));
    key_pair(',', '<', 0x33, 0, extended(0x33));
    key_pair('.', '>', 0x34, 0, extended(0x34));
    key_pair('/', '?', 0x35, 0, extended(0x35));

    row_set(8, 0x0E, 8, 8, 127, extended(0x0E));
    row_set(9, 0x0F, 9, extended(0x0F), extended(0x94), 0);
    row_set(13, 0x1C, 13, 13, 10, 0);
    row_set(27, 0x01, 27, 27, 27, 0);
    row_set(32, 0x39, 32, 32, 32, 32);

    for (int i = 0; i < 10; ++i) {
        const int32_t scan = 0x3B + i;
        row_set(256 + scan, scan, extended(scan), extended(0x54 + i), extended(0x5E + i), extended(0x68 + i));
    }
    // Here the row number and the scan column differ: row 256 + 0x85 queues make code 0x57.
    row_set(256 + 0x85, 0x57, extended(0x85), extended(0x85), extended(0x89), extended(0x8B));
    row_set(256 + 0x86, 0x58, extended(0x86), extended(0x86), extended(0x8A), extended(0x8C));

    struct editing_key {
        int32_t scan, ctrl, alt;
    };
    const editing_key editing[] = {
        {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
        {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
    };
    // The plain output must not be 0, which key intake takes as a row without a translation.
    for (const auto& key : editing)
        row_set(256 + key.scan, key.scan, extended(key.scan), extended(key.scan), extended(key.ctrl),
                extended(key.alt));
}
