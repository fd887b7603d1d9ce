// The image table: slots, creation, releasing, fonts and palettes.
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "runtime/screen/palettes.h"
#include "runtime/errors/error_raise.h"
#include "runtime/screen/screen_image.h"

// Indexed by font id. An id without a font keeps height and width 0, for which image_rows and
// image_columns give 0 instead of dividing.
int32_t font_width[FONT_TABLE_SIZE];
int32_t font_height[FONT_TABLE_SIZE];
int32_t font_flags[FONT_TABLE_SIZE];

// Must run before an image is made in a graphics mode, since image_set_font works out the bottom
// row from font_height. Each odd id is the double-width form of the id one below it.
void font_tables_init()
{
    struct font_size {
        int id, width, height;
    };
    const font_size built_in[] = {{8, 8, 8}, {14, 8, 14}, {16, 8, 16}, {9, 16, 8}, {15, 16, 14}, {17, 16, 16}};
    for (const auto& font : built_in) {
        font_width[font.id] = font.width;
        font_height[font.id] = font.height;
        font_flags[font.id] = 16;
    }
}

// Records in chunks of IMAGE_CHUNK that are never moved or freed. A
// chunk's memory is taken whole but each record is made (zeroed) when its
// slot is first taken: a chunk is most of a megabyte, which the system
// would otherwise map page by page at start-up for a program that uses a
// dozen slots. Records at or past slots_used are not objects yet.
static screen_image** image_chunks = nullptr;
static_assert(std::is_trivially_destructible_v<screen_image>, "a record is made afresh over the one it replaces");
static int32_t image_chunk_count = 0;
static int32_t slots_used = 0;
// A stack of given-back indices, all below slots_used; releasing a slot never lowers slots_used.
static int32_t* released = nullptr;
static int32_t released_count = 0;
static int32_t released_capacity = 0;

// Makes no range check: the index must lie within the chunks already allocated.
screen_image* image_at(int32_t index)
{
    return &image_chunks[index / IMAGE_CHUNK][index % IMAGE_CHUNK];
}

// Counts slots ever taken since the table was set up, released ones and the reserved 0 and 1
// included, so it is a bound for a scan and not the number of live images.
int32_t image_count()
{
    return slots_used;
}

// Only the array of chunk pointers may move here; the records stay where they are, so pointers
// from image_at hold.
static void image_table_grow()
{
    auto* chunks = static_cast<screen_image**>(std::realloc(image_chunks, (image_chunk_count + 1) * sizeof(screen_image*)));
    if (!chunks)
        error_raise(502);
    image_chunks = chunks;
    image_chunks[image_chunk_count] = static_cast<screen_image*>(std::malloc(IMAGE_CHUNK * sizeof(screen_image)));
    if (!image_chunks[image_chunk_count])
        error_raise(502);
    ++image_chunk_count;
}

void image_table_init()
{
    if (image_chunk_count == 0)
        image_table_grow();
    // Every slot is unused again; each is zeroed when it is next taken.
    slots_used = 0;
    released_count = 0;
    // Slots 0 and 1 never hold an image: handle -1 and index 1 name nothing.
    image_slot_new();
    // With both counters at 0 these calls hand out 0 and 1. Clearing valid afterwards makes
    // image_slot_release refuse them, so they never reach the released list, and 0 can mean "no
    // image".
    image_slot_new();
    image_at(0)->valid = 0;
    image_at(1)->valid = 0;
}

// Gives a zeroed record with only valid set. The slot released last is reused first;
// image_slot_release has already zeroed it, so only a fresh slot is constructed here.
int32_t image_slot_new()
{
    int32_t index;
    if (released_count > 0) {
        index = released[--released_count];
    } else {
        if (slots_used == image_chunk_count * IMAGE_CHUNK)
            image_table_grow();
        index = slots_used++;
        new (image_at(index)) screen_image{};
    }
    image_at(index)->valid = 1;
    return index;
}

// The range test must come first: a record at or past slots_used has not been made, and its valid
// flag would be raw memory.
bool image_index_valid(int32_t index)
{
    return index >= 2 && index < slots_used && image_at(index)->valid;
}

// Wipes the record, pointers included, without freeing what they point to, so image_release_memory
// has to come before it. A slot not in use gives 0, which keeps an index from being listed twice
// and handed to two images.
int32_t image_slot_release(int32_t index)
{
    if (index < 0 || index >= slots_used || !image_at(index)->valid)
        return 0;
    *image_at(index) = screen_image{};
    if (released_count == released_capacity) {
        auto* grown = static_cast<int32_t*>(std::realloc(released, (released_capacity + IMAGE_CHUNK) * sizeof(int32_t)));
        if (!grown)
            error_raise(503);
        released = grown;
        released_capacity += IMAGE_CHUNK;
    }
    released[released_count++] = index;
    return 1;
}

struct mode_defaults {
    int32_t mode;
    uint8_t bits_per_pixel;
    uint8_t bytes_per_pixel;
    uint32_t font;
    uint32_t color;
};

static const mode_defaults mode_table[] = {
    {0, 16, 2, 16, 7},   {1, 2, 1, 8, 3},    {2, 1, 1, 8, 1},     {7, 4, 1, 8, 15},
    {8, 4, 1, 8, 15},    {9, 4, 1, 14, 15},  {10, 2, 1, 14, 3},   {11, 1, 1, 16, 1},
    {12, 4, 1, 16, 15},  {13, 8, 1, 8, 15},  {256, 8, 1, 16, 15}, {32, 32, 4, 16, 0xFFFFFFFF},
};

static const mode_defaults* mode_find(int32_t mode)
{
    for (const auto& entry : mode_table)
        if (entry.mode == mode)
            return &entry;
    return nullptr;
}

// A text image's height is already in rows. Otherwise pixels are divided by the font height and a
// partial row is dropped: 350 lines with a 14-pixel font make 25 rows.
int32_t image_rows(const screen_image* image)
{
    if (image->text)
        return image->height;
    int32_t h = font_height[image->font % FONT_TABLE_SIZE];
    return h > 0 ? image->height / h : 0;
}

int32_t image_columns(const screen_image* image)
{
    if (image->text)
        return image->width;
    int32_t w = font_width[image->font % FONT_TABLE_SIZE];
    return w > 0 ? image->width / w : 0;
}

void image_set_font(int32_t font, screen_image* image)
{
    image->font = static_cast<uint32_t>(font);
    image->cursor_x = 1;
    image->cursor_y = 1;
    image->top_row = 1;
    // The last row stays outside the band: 25 rows give a bottom row of 24. An image of one row or
    // none still gets 1.
    int32_t bottom = image_rows(image) - 1;
    image->bottom_row = static_cast<int16_t>(bottom > 0 ? bottom : 1);
}

// Writes only the entries listed for the mode; the others keep their values, which are zero in a
// palette fresh from image_new_over.
void palette_reset(screen_image* image)
{
    uint32_t* p = image->palette;
    if (!p || image->compatible_mode == 32)
        return;
    switch (image->compatible_mode) {
    case 1:
        p[0] = default_palette[0];
        p[1] = default_palette[3];
        p[2] = default_palette[5];
        p[3] = default_palette[7];
        break;
    case 2:
    case 11:
        p[0] = 0x00000000;
        p[1] = 0x00FFFFFF;
        break;
    case 9:
        for (int i = 0; i < 6; ++i)
            p[i] = ega_palette[i];
        // Mode 9 takes its 16 colours from scattered places in ega_palette: entry 6 comes from 20,
        // and 8 to 15 come from 56 to 63.
        p[6] = ega_palette[20];
        p[7] = ega_palette[7];
        for (int i = 0; i < 8; ++i)
            p[8 + i] = ega_palette[56 + i];
        break;
    case 10:
        p[4] = 0;
        p[5] = 4;
        p[6] = 6;
        p[7] = 8;
        break;
    case 13:
    case 256:
        std::memcpy(p, default_palette, sizeof default_palette);
        break;
    default:
        std::memcpy(p, default_palette, 16 * sizeof(uint32_t));
        break;
    }
}

// The memory stays the caller's: IMAGE_OWNS_DATA is not set here, and on failure the result is 0
// with no slot held and the memory not freed.
int32_t image_new_over(uint8_t* memory, int32_t width, int32_t height, int32_t mode)
{
    const mode_defaults* defaults = mode_find(mode);
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || !defaults)
        return 0;
    int32_t index = image_slot_new();
    screen_image* image = image_at(index);
    image->text = mode == 0;
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    image->bits_per_pixel = defaults->bits_per_pixel;
    image->bytes_per_pixel = defaults->bytes_per_pixel;
    // 4 bits give 15. 32 bits are handled apart because shifting a 32-bit value by 32 is
    // undefined.
    image->mask = defaults->bits_per_pixel >= 32 ? 0xFFFFFFFF : (1u << defaults->bits_per_pixel) - 1;
    image->compatible_mode = static_cast<uint16_t>(mode);
    image->color = defaults->color;
    image->background_color = mode == 32 ? 0xFF000000 : 0;
    image->draw_color = image->color;
    image->print_mode = 3;
    image->draw_angle = 0.0;
    image->draw_scale = 1.0;
    image->data = memory;
    image->transparent_color = -1;
    if (image->text) {
        image->cursor_show = 0;
        image->cursor_first_line = 4;
        image->cursor_last_line = 4;
    } else {
        image->graphics_cursor[0] = width / 2.0f;
        image->graphics_cursor[1] = height / 2.0f;
        image->view[0] = 0;
        image->view[1] = 0;
        // The view's corners are inclusive: a width of 320 ends at 319.
        image->view[2] = width - 1;
        image->view[3] = height - 1;
    }
    image_set_font(static_cast<int32_t>(defaults->font), image);
    if (mode != 32) {
        image->palette = static_cast<uint32_t*>(std::calloc(256, sizeof(uint32_t)));
        if (!image->palette) {
            image_slot_release(index);
            return 0;
        }
        image->flags |= IMAGE_OWNS_PALETTE;
        palette_reset(image);
    }
    return index;
}

// Frees only what the flags say the image owns; borrowed memory is just forgotten. The pointers
// become null, so a second call frees nothing.
void image_release_memory(screen_image* image)
{
    if (image->flags & IMAGE_OWNS_DATA)
        std::free(image->data);
    if (image->flags & IMAGE_OWNS_PALETTE)
        std::free(image->palette);
    image->data = nullptr;
    image->palette = nullptr;
}

// The upper size limit is left to image_new_over, whose 0 makes this free the buffer again.
int32_t image_new(int32_t width, int32_t height, int32_t mode)
{
    const mode_defaults* defaults = mode_find(mode);
    if (width < 1 || height < 1 || !defaults)
        return 0;
    size_t bytes = size_t(width) * size_t(height) * defaults->bytes_per_pixel;
    auto* memory = static_cast<uint8_t*>(std::malloc(bytes));
    if (!memory)
        return 0;
    int32_t index = image_new_over(memory, width, height, mode);
    if (!index) {
        std::free(memory);
        return 0;
    }
    screen_image* image = image_at(index);
    // From here image_release_memory frees the buffer along with the image.
    image->flags |= IMAGE_OWNS_DATA;
    if (image->text) {
        // Two bytes per cell: 80 by 25 is 4000 bytes, so 2000 cells, each with the low byte of
        // BLANK_CELL first.
        for (size_t cell = 0; cell < bytes / 2; ++cell) {
            memory[2 * cell] = BLANK_CELL & 0xFF;
            memory[2 * cell + 1] = BLANK_CELL >> 8;
        }
    } else {
        std::memset(memory, 0, bytes);
    }
    return index;
}

// Frees every page of the current screen (used when the screen is rebuilt).
void image_release_pages(int32_t* pages, int32_t count)
{
    for (int32_t page = 0; page < count; ++page) {
        if (pages[page] && image_index_valid(pages[page])) {
            // Memory goes first, since releasing the slot wipes the pointers to it.
            image_release_memory(image_at(pages[page]));
            image_slot_release(pages[page]);
        }
        // A zeroed entry is skipped next time, so the same list can be passed again.
        pages[page] = 0;
    }
}
