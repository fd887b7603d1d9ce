/*
 * Builds the 256-colour and the 64-colour tables from small constant tables and bit arithmetic.
 * Colours are first put together with a zero top byte, and one last pass over each table makes
 * every entry opaque. palettes_init has to run before either table is read, since both start out
 * as zeros.
 */
#include "runtime/screen/palettes.h"

uint32_t default_palette[256];
uint32_t ega_palette[64];

// Nothing is masked, so each part must be 0 to 255 or it spills into its neighbour.
static uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

static const uint32_t text_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

static const uint8_t grey_ramp[16] = {0, 20, 32, 45, 57, 69, 81, 97, 113, 130, 146, 162, 182, 202, 227, 255};

// Levels lo, l1, l2, l3, hi of the nine 24-colour blocks from entry 32.
static const uint8_t block_levels[9][5] = {
    {0, 65, 125, 190, 255},  {125, 158, 190, 223, 255}, {182, 198, 219, 235, 255},
    {0, 28, 57, 85, 113},    {57, 69, 85, 97, 113},     {81, 89, 97, 105, 113},
    {0, 16, 32, 49, 65},     {32, 40, 49, 57, 65},      {45, 49, 53, 61, 65},
};

// Each block walks the colour circle; entries name levels 0 (lo) to 4 (hi).
static const uint8_t circle[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

void palettes_init()
{
    for (int i = 0; i < 16; ++i)
        default_palette[i] = text_colours[i];
    for (int i = 0; i < 16; ++i)
        default_palette[16 + i] = rgb(grey_ramp[i], grey_ramp[i], grey_ramp[i]);
    // Fills entries 32 to 247. Block 0, step 1 is entry 33: circle {1, 0, 4} picks levels 65, 0
    // and 255, giving 0x4100FF.
    for (int block = 0; block < 9; ++block)
        for (int step = 0; step < 24; ++step) {
            const uint8_t* levels = block_levels[block];
            default_palette[32 + 24 * block + step] =
                rgb(levels[circle[step][0]], levels[circle[step][1]], levels[circle[step][2]]);
        }
    for (int i = 248; i < 256; ++i)
        default_palette[i] = 0;
    // Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55. Entry 20 has bits 2 and 4
    // set, which gives 0xAA5500.
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t blue = 0xAA * (i & 1) + 0x55 * (i >> 3 & 1);
        uint32_t green = 0xAA * (i >> 1 & 1) + 0x55 * (i >> 4 & 1);
        uint32_t red = 0xAA * (i >> 2 & 1) + 0x55 * (i >> 5 & 1);
        ega_palette[i] = rgb(red, green, blue);
    }
    for (auto& entry : default_palette)
        entry |= 0xFF000000;
    for (auto& entry : ega_palette)
        entry |= 0xFF000000;
}
