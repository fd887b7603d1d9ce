// Reads an 80 x 25 text screen back from a 640 x 400 picture (a canvas's
// pixels or a window's capture): each 8 x 16 cell is matched against the
// built-in glyphs in its two colours. Prints 25 lines of 80 character codes
// (decimal, space-separated; -1 where no glyph matches), for the browser
// tests to compare with what the page gives as text.
// Usage: screen_cells FILE, FILE holding raw RGB or RGBA bytes by row.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/screen/glyphs.h"

constexpr int WIDTH = 640, HEIGHT = 400, COLUMNS = 80, ROWS = 25, CELL_W = 8, CELL_H = 16;

// The code whose glyph is the cell with `fore` as its foreground, or -1.
// Blank glyphs (0, 32, 255) read as a space.
static int glyph_of(const std::vector<uint32_t>& pixels, int column, int row, uint32_t fore)
{
    int found = -1;
    for (int code = 0; code < 256; ++code) {
        bool same = true;
        for (int y = 0; y < CELL_H && same; ++y)
            for (int x = 0; x < CELL_W && same; ++x) {
                const bool lit = pixels[(row * CELL_H + y) * WIDTH + column * CELL_W + x] == fore;
                same = lit == (glyphs_8x16[code * 128 + y * 8 + x] != 0);
            }
        if (same && (found == -1 || (code >= 32 && code < 127 && (found < 32 || found >= 127))))
            found = code;
    }
    return found;
}

static int cell_code(const std::vector<uint32_t>& pixels, int column, int row)
{
    std::vector<uint32_t> colours;
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            const uint32_t p = pixels[(row * CELL_H + y) * WIDTH + column * CELL_W + x];
            bool seen = false;
            for (uint32_t c : colours)
                seen = seen || c == p;
            if (!seen)
                colours.push_back(p);
        }
    if (colours.size() == 1)
        return 32;
    if (colours.size() != 2)
        return -1;
    const int first = glyph_of(pixels, column, row, colours[0]);
    return first != -1 ? first : glyph_of(pixels, column, row, colours[1]);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_cells FILE (raw RGB or RGBA, 640 x 400)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t count = size_t(WIDTH) * HEIGHT;
    if (bytes.size() != count * 3 && bytes.size() != count * 4) {
        std::fprintf(stderr, "screen_cells: %zu bytes is not a 640 x 400 picture\n", bytes.size());
        return 2;
    }
    const size_t step = bytes.size() / count;
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = uint32_t(bytes[i * step]) << 16 | uint32_t(bytes[i * step + 1]) << 8 | bytes[i * step + 2];
    glyphs_init();
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            std::printf("%d%c", cell_code(pixels, column, row), column == COLUMNS - 1 ? '\n' : ' ');
    return 0;
}
