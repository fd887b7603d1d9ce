// The built-in glyph sets, one byte per pixel (0x00 background, 0xFF
// foreground), rows from the top: 256 glyphs of 8 x 8 and of 8 x 16.
#pragma once

#include <cstdint>

extern uint8_t glyphs_8x8[256 * 64];
extern uint8_t glyphs_8x16[256 * 128];
