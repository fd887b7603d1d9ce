// What a row of the default text screen looks like in the window: the
// 8 x 16 glyphs in light grey on black, as 0xRRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/screen/glyphs.h"
#include "runtime/screen/palettes.h"

// 640 x 16 pixels of the text, padded with spaces to 80 columns.
inline std::vector<uint32_t> text_row_pixels(const std::string& text)
{
    glyphs_init();
    palettes_init();
    const uint32_t fg = default_palette[7] & 0xFFFFFF, bg = default_palette[0] & 0xFFFFFF;
    std::vector<uint32_t> pixels(640 * 16);
    for (int column = 0; column < 80; ++column) {
        const uint8_t k = column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                pixels[y * 640 + column * 8 + x] = glyphs_8x16[k * 128 + y * 8 + x] ? fg : bg;
    }
    return pixels;
}

// Whether row `row` (0-based) of a 640 x 400 capture shows the text.
inline bool capture_shows_row(const std::vector<uint32_t>& capture, int row, const std::string& text)
{
    if (capture.size() != 640 * 400)
        return false;
    const std::vector<uint32_t> want = text_row_pixels(text);
    return std::equal(want.begin(), want.end(), capture.begin() + row * 16 * 640);
}

// Whether a 640 x 400 capture shows the title screen, every pixel: its
// three lines, then blank rows.
inline bool capture_shows_title(const std::vector<uint32_t>& capture)
{
    const char* title[] = {"dq7", "1 - load save play data", "2 - new save play data"};
    for (int row = 0; row < 25; ++row)
        if (!capture_shows_row(capture, row, row < 3 ? title[row] : ""))
            return false;
    return true;
}
