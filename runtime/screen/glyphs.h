// The built-in glyph sets, which the screen and the rasteriser both read:
// one byte per pixel (0x00 background, 0xFF foreground), rows from the top,
// 256 glyphs of 8 x 8 and of 8 x 16, in code-page-437 order.
#pragma once

#include <cstdint>

extern uint8_t glyphs_8x8[256 * 64];
extern uint8_t glyphs_8x16[256 * 128];

// The constant glyph data, one byte per glyph row with the leftmost pixel
// in the high bit; generated at build time from the PC ROM fonts.
extern const uint8_t glyph_rom_8x8[256 * 8];
extern const uint8_t glyph_rom_8x16[256 * 16];

// Expands the constant glyph data into the working sets.
void glyphs_init();
