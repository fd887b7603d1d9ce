// Draws the game's icon from its own glyph set and text colours: four text
// cells, "dq" over "7$", of the 8 x 8 glyphs on the black of the text
// screen, each pixel made a square of whole pixels so the icon stays as
// crisp as the screen. Every size is a multiple of 16, and every form below
// holds the same pictures:
//   icon_generator png DIR SIZE...     DIR/SIZExSIZE/apps/dq7.png, the icon
//                                      theme's layout
//   icon_generator ico FILE SIZE...    one Windows icon file with every size
//   icon_generator pixels FILE SIZE... the body of a C++ array of 32-bit
//                                      words: for each size its width, its
//                                      height, then its pixels row by row as
//                                      0xAARRGGBB (the X window icon layout)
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

// One picture of the icon: opaque 0xAARRGGBB pixels, row by row from the top.
struct icon_picture {
    int size = 0;
    std::vector<uint32_t> pixels;
};

[[noreturn]] static void fail(const std::string& what)
{
    std::fprintf(stderr, "icon_generator: %s\n", what.c_str());
    std::exit(1);
}

// The icon at DESIGN_SIZE.
static icon_picture design_picture()
{
    icon_picture design{DESIGN_SIZE, std::vector<uint32_t>(DESIGN_SIZE * DESIGN_SIZE)};
    for (int row = 0; row < CELLS; ++row)
        for (int column = 0; column < CELLS; ++column) {
            const icon_cell& cell = cells[row][column];
            const uint32_t fg = default_palette[cell.colour], bg = default_palette[0];
            for (int y = 0; y < CELL_SIZE; ++y)
                for (int x = 0; x < CELL_SIZE; ++x) {
                    const bool set = glyphs_8x8[cell.code * 64 + y * 8 + x] != 0;
                    design.pixels[(row * CELL_SIZE + y) * DESIGN_SIZE + column * CELL_SIZE + x] =
                        0xFF000000 | (set ? fg : bg);
                }
        }
    return design;
}

static icon_picture scaled(const icon_picture& design, int size)
{
    const int scale = size / design.size;
    icon_picture picture{size, std::vector<uint32_t>(size_t(size) * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.pixels[size_t(y) * size + x] = design.pixels[(y / scale) * design.size + x / scale];
    return picture;
}

static std::vector<icon_picture> pictures_of(char** sizes, int count)
{
    const icon_picture design = design_picture();
    std::vector<icon_picture> pictures;
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        if (size < DESIGN_SIZE || size % DESIGN_SIZE != 0 || size > 256)
            fail(std::string("size ") + sizes[i] + " is not a multiple of 16 up to 256");
        pictures.push_back(scaled(design, size));
    }
    return pictures;
}

static void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        fail("cannot write " + path.string());
}

static void png_append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

static void png_no_flush(png_structp) {}

// The picture as a PNG file's bytes: RGB, or RGBA when `alpha`.
static std::vector<uint8_t> png_encoded(const icon_picture& picture, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    std::vector<png_byte> rows(picture.pixels.size() * channels);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t colour = picture.pixels[i];
        png_byte* out = &rows[i * channels];
        out[0] = static_cast<png_byte>(colour >> 16);
        out[1] = static_cast<png_byte>(colour >> 8);
        out[2] = static_cast<png_byte>(colour);
        if (alpha)
            out[3] = static_cast<png_byte>(colour >> 24);
    }

    std::vector<uint8_t> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
        fail("cannot start libpng");
    if (setjmp(png_jmpbuf(png)))
        fail("cannot encode a picture of " + std::to_string(picture.size));
    png_set_write_fn(png, &encoded, png_append, png_no_flush);
    png_set_IHDR(png, info, picture.size, picture.size, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.size; ++y)
        png_write_row(png, &rows[size_t(y) * picture.size * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

static void write_theme(const std::filesystem::path& root, const std::vector<icon_picture>& pictures)
{
    for (const icon_picture& picture : pictures) {
        const std::string name = std::to_string(picture.size) + "x" + std::to_string(picture.size);
        const std::filesystem::path folder = root / name / "apps";
        std::filesystem::create_directories(folder);
        write_file(folder / "dq7.png", png_encoded(picture, false));
    }
}

static void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

static void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A picture as an icon file holds it below 256 pixels: a 32-bit device-
// independent bitmap of twice the height (the colour rows, then the
// transparency mask, both from the bottom row up), which every version of
// Windows reads. The mask is all clear: the icon is opaque.
static std::vector<uint8_t> icon_bitmap(const icon_picture& picture)
{
    const uint32_t size = picture.size;
    const uint32_t mask_stride = (size + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, 40);        // header size
    put32(out, size);      // width
    put32(out, size * 2);  // height of colours and mask together
    put16(out, 1);         // planes
    put16(out, 32);        // bits per pixel
    put32(out, 0);         // uncompressed
    put32(out, size * size * 4 + mask_stride * size);
    for (int unused = 0; unused < 4; ++unused)
        put32(out, 0);
    for (uint32_t row = size; row-- > 0;)
        for (uint32_t x = 0; x < size; ++x)
            put32(out, picture.pixels[row * size + x]);  // bytes blue, green, red, alpha
    out.resize(out.size() + size_t(mask_stride) * size, 0);
    return out;
}

// An icon file: its directory, then each picture. The 256-pixel picture is
// stored as a PNG, as Windows has read it since Vista, to keep the file small.
static void write_ico(const std::filesystem::path& path, const std::vector<icon_picture>& pictures)
{
    std::vector<std::vector<uint8_t>> images;
    for (const icon_picture& picture : pictures)
        images.push_back(picture.size >= 256 ? png_encoded(picture, true) : icon_bitmap(picture));

    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<uint32_t>(pictures.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const uint8_t side = static_cast<uint8_t>(pictures[i].size);  // 256 is written as 0
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // not a palette picture
        out.push_back(0);  // reserved
        put16(out, 1);     // planes
        put16(out, 32);    // bits per pixel
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images)
        out.insert(out.end(), image.begin(), image.end());
    write_file(path, out);
}

static void write_pixels(const std::filesystem::path& path, const std::vector<icon_picture>& pictures)
{
    std::string text = "// Generated by icon_generator: the game's icon, for each size its width,\n"
                       "// its height and its 0xAARRGGBB pixels row by row.\n";
    char word[16];
    for (const icon_picture& picture : pictures) {
        text += std::to_string(picture.size) + ", " + std::to_string(picture.size) + ",\n";
        for (int y = 0; y < picture.size; ++y) {
            for (int x = 0; x < picture.size; ++x) {
                std::snprintf(word, sizeof word, "0x%08X,", picture.pixels[size_t(y) * picture.size + x]);
                text += word;
            }
            text += '\n';
        }
    }
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

int main(int argc, char** argv)
{
    if (argc < 4)
        fail("usage: icon_generator png|ico|pixels OUTPUT SIZE...");
    glyphs_init();
    palettes_init();
    const std::string form = argv[1];
    const std::vector<icon_picture> pictures = pictures_of(argv + 3, argc - 3);
    if (form == "png")
        write_theme(argv[2], pictures);
    else if (form == "ico")
        write_ico(argv[2], pictures);
    else if (form == "pixels")
        write_pixels(argv[2], pictures);
    else
        fail("unknown form " + form + ": png, ico or pixels");
    return 0;
}
