/*
 * Zero-initialised storage for the glyph sets, 64 and 128 bytes per glyph.
 */
#include "runtime/display/glyphs.h"

uint8_t glyphs_8x8[256 * 64];
uint8_t glyphs_8x16[256 * 128];
