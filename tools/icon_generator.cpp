// Draws the game's desktop icon from its own glyph set and text colours:
// four text cells, "dq" over "7$", of the 8 x 8 glyphs on the black of the
// text screen, each pixel made a square of whole pixels so the icon stays as
// crisp as the screen. One PNG per size:
//   icon_generator OUTPUT_DIR SIZE...
// writes OUTPUT_DIR/SIZExSIZE/apps/dq7.png (the icon theme's layout); every
// size is a multiple of 16.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/screen/glyphs.h"
#include "runtime/screen/palettes.h"

constexpr int CELLS = 2;      // cells across and down
constexpr int CELL_SIZE = 8;  // the 8 x 8 glyph set
constexpr int DESIGN_SIZE = CELLS * CELL_SIZE;

struct icon_cell {
    uint8_t code;    // code-page-437 character
    uint8_t colour;  // text palette index
};

// The game's name in light grey and its number in yellow, with a green
// dollar for the stakes, on black (palette index 0).
static const icon_cell cells[CELLS][CELLS] = {
    {{'d', 7}, {'q', 7}},
    {{'7', 14}, {'$', 10}},
};

[[noreturn]] static void fail(const std::string& what)
{
    std::fprintf(stderr, "icon_generator: %s\n", what.c_str());
    std::exit(1);
}

// The icon at DESIGN_SIZE, as 0xRRGGBB pixels row by row.
static std::vector<uint32_t> design_pixels()
{
    std::vector<uint32_t> pixels(DESIGN_SIZE * DESIGN_SIZE);
    for (int row = 0; row < CELLS; ++row)
        for (int column = 0; column < CELLS; ++column) {
            const icon_cell& cell = cells[row][column];
            const uint32_t fg = default_palette[cell.colour] & 0xFFFFFF, bg = default_palette[0] & 0xFFFFFF;
            for (int y = 0; y < CELL_SIZE; ++y)
                for (int x = 0; x < CELL_SIZE; ++x) {
                    const bool set = glyphs_8x8[cell.code * 64 + y * 8 + x] != 0;
                    pixels[(row * CELL_SIZE + y) * DESIGN_SIZE + column * CELL_SIZE + x] = set ? fg : bg;
                }
        }
    return pixels;
}

static void write_png(const std::filesystem::path& path, const std::vector<uint32_t>& design, int size)
{
    const int scale = size / DESIGN_SIZE;
    std::vector<png_byte> rgb(size_t(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t colour = design[(y / scale) * DESIGN_SIZE + x / scale];
            png_byte* out = &rgb[(size_t(y) * size + x) * 3];
            out[0] = static_cast<png_byte>(colour >> 16);
            out[1] = static_cast<png_byte>(colour >> 8);
            out[2] = static_cast<png_byte>(colour);
        }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        fail("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
        fail("cannot start libpng");
    if (setjmp(png_jmpbuf(png)))
        fail("cannot encode " + path.string());
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &rgb[size_t(y) * size * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        fail("cannot write " + path.string());
}

int main(int argc, char** argv)
{
    if (argc < 3)
        fail("usage: icon_generator OUTPUT_DIR SIZE...");
    glyphs_init();
    palettes_init();
    const std::vector<uint32_t> design = design_pixels();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < DESIGN_SIZE || size % DESIGN_SIZE != 0)
            fail(std::string("size ") + argv[i] + " is not a multiple of 16");
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::filesystem::create_directories(folder);
        write_png(folder / "dq7.png", design, size);
    }
    return 0;
}
