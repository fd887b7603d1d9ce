// The page table, the selections and the SCREEN 0 set-up.
#include <cstdlib>
#include <cstring>

#include "runtime/core/conventional_memory.h"
#include "runtime/core/display_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/screen/screen_image.h"

// An index and its pointer describe one selection and must change together; text_screen_setup
// points both selections at page 0.
int32_t dest_index = 0;
screen_image* dest_image = nullptr;
int32_t source_index = 0;
screen_image* source_image = nullptr;
int32_t display_page = 0;
std::atomic<screen_image*> display_image{nullptr};

static int32_t* page_table = nullptr;
static int32_t page_table_size = 0;

constexpr uint32_t VIDEO_MEMORY = 0xB8000;
constexpr uint32_t VIDEO_MEMORY_SIZE = 65536;

// A page number outside the table gives 0, the same answer as a page that has no image yet.
int32_t page_image_index(int32_t page)
{
    return page >= 0 && page < page_table_size ? page_table[page] : 0;
}

static void page_table_cover(int32_t page)
{
    if (page < page_table_size)
        return;
    auto* grown = static_cast<int32_t*>(std::realloc(page_table, (page + 1) * sizeof(int32_t)));
    if (!grown)
        error_raise(502);
    // realloc leaves the added entries undefined, and page_ensure takes any nonzero entry for an
    // existing image, so they are zeroed before the table is published.
    for (int32_t i = page_table_size; i <= page; ++i)
        grown[i] = 0;
    page_table = grown;
    page_table_size = page + 1;
}

void page_ensure(int32_t page)
{
    if (page < 0)
        return;
    page_table_cover(page);
    if (page_table[page])
        return;
    // Page 0 is the model for size, mode, palette and font, so it must exist before any other page
    // is asked for.
    const screen_image* first = image_at(page_table[0]);
    int32_t index = image_new(first->width, first->height, first->compatible_mode);
    if (!index)
        return;
    screen_image* image = image_at(index);
    // The new page borrows page 0's palette. Its own is freed and the ownership bit cleared first,
    // so the shared colours are not marked as belonging to two images.
    if (image->palette) {
        std::free(image->palette);
        image->flags &= ~IMAGE_OWNS_PALETTE;
    }
    image->palette = first->palette;
    image->flags |= IMAGE_IS_PAGE;
    image_set_font(static_cast<int32_t>(first->font), image);
    page_table[page] = index;
}

// Text geometry decided from the current page 0: columns, rows and font.
struct text_geometry {
    int32_t columns, rows, font;
};

static text_geometry choose_geometry()
{
    int32_t index = page_table_size > 0 ? page_table[0] : 0;
    if (index) {
        const screen_image* page0 = image_at(index);
        int32_t columns = image_columns(page0), rows = image_rows(page0);
        if (columns == 80 && rows == 50)
            return {80, 50, 8};
        if (columns == 40 && rows == 50)
            return {40, 50, 9};
        if (columns == 80 && rows == 43)
            return {80, 43, 8};
        if (columns == 40 && rows == 43)
            return {40, 43, 9};
        if (columns == 40 && rows == 25)
            return {40, 25, 17};
    }
    return {80, 25, 16};
}

void text_screen_setup()
{
    // The geometry is read from the old page 0, so this has to come before the pages are released.
    text_geometry geometry = choose_geometry();
    // The 25-row sizes are rounded up from 4000 and 2000 bytes of cells; other sizes are exact,
    // such as 80 * 50 * 2 = 8000.
    int32_t page_size = geometry.columns == 80 && geometry.rows == 25   ? 4096
                        : geometry.columns == 40 && geometry.rows == 25 ? 2048
                                                                        : geometry.columns * geometry.rows * 2;
    // For 80 x 50 this is 65536 / 8000 = 8; for 80 x 25 it is 16, cut to 8.
    int32_t pages_in_memory = static_cast<int32_t>(VIDEO_MEMORY_SIZE) / page_size;
    if (pages_in_memory > 8)
        pages_in_memory = 8;

    // Pages are freed and rebuilt inside the pause, and display_image is stored again before
    // display_resume, so it no longer names a released page by then.
    display_pause();
    image_release_pages(page_table, page_table_size);
    page_table_cover(7);
    for (int32_t page = 0; page < 8; ++page) {
        int32_t index = page < pages_in_memory
                            ? image_new_over(conventional_memory + VIDEO_MEMORY + page * page_size, geometry.columns,
                                             geometry.rows, 0)
                            : image_new(geometry.columns, geometry.rows, 0);
        screen_image* image = image_at(index);
        image_set_font(geometry.font, image);
        image->flags |= IMAGE_IS_PAGE;
        page_table[page] = index;
    }
    uint8_t* video = conventional_memory + VIDEO_MEMORY;
    // Blanks the whole 64K, including the gaps between pages: character 0x20 in the low byte,
    // attribute 0x07 in the high byte.
    for (uint32_t cell = 0; cell < VIDEO_MEMORY_SIZE / 2; ++cell) {
        video[2 * cell] = BLANK_CELL & 0xFF;
        video[2 * cell + 1] = BLANK_CELL >> 8;
    }
    display_page = 0;
    dest_index = source_index = page_table[0];
    dest_image = source_image = image_at(page_table[0]);
    display_image.store(dest_image);
    dest_image->draw_angle = 0.0;
    dest_image->draw_scale = 1.0;
    display_resume();
    display_page_changed();
}
