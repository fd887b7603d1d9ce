/*
 * Expands the packed one-bit glyph rows into a byte per pixel; both sets read as blank until
 * glyphs_init has run.
 */
#include "runtime/screen/glyphs.h"

uint8_t glyphs_8x8[256 * 64];
uint8_t glyphs_8x16[256 * 128];

static void expand(const uint8_t* rows, int row_count, uint8_t* pixels)
{
    for (int row = 0; row < 256 * row_count; ++row)
        for (int p = 0; p < 8; ++p)
            pixels[row * 8 + p] = (rows[row] & (0x80 >> p)) ? 0xFF : 0x00;
}

void glyphs_init()
{
    expand(glyph_rom_8x8, 8, glyphs_8x8);
    expand(glyph_rom_8x16, 16, glyphs_8x16);
}
