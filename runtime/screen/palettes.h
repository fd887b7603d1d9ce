// The built-in colour tables screen images take their palettes from.
// Colours are 0xAARRGGBB; every built-in colour is opaque.
#pragma once

#include <cstdint>

extern uint32_t default_palette[256];
extern uint32_t ega_palette[64];

// Copies the constant tables into default_palette and ega_palette, each
// entry made opaque.
void palettes_init();
