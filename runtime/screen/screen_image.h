// Screen images: text pages of character cells and bitmaps, their colours,
// font, text cursor and text window; the image table, the page table and
// the destination, source and display selections.
#pragma once

#include <cstdint>

#include "runtime/core/shared_field.h"

struct screen_image {
    void* mem_lock = nullptr;          // memory-block lock record (not used here)
    uint64_t mem_lock_id = 0;          // nonzero: a lock exists
    uint8_t valid = 0;                 // the slot holds an image
    uint8_t text = 0;                  // 1: cells of character and attribute
    uint8_t console = 0;               // reserved, always 0
    uint16_t width = 0;                // columns (text) or pixels (bitmap)
    uint16_t height = 0;               // rows (text) or pixels (bitmap)
    uint8_t bytes_per_pixel = 0;       // 2 text, 1 palette bitmap, 4 true colour
    uint8_t bits_per_pixel = 0;        // 16 text, 1/2/4/8 palette, 32 true colour
    uint32_t mask = 0;                 // largest colour value
    uint16_t compatible_mode = 0;      // screen mode number
    uint32_t color = 0;                // foreground colour
    uint32_t background_color = 0;     // background colour
    uint32_t draw_color = 0;           // graphics drawing colour
    uint32_t font = 0;                 // font number
    int16_t top_row = 0;               // text window, 1-based
    int16_t bottom_row = 0;
    // Cursor fields are written by the program thread while the display
    // loop thread draws the cursor from them.
    shared_field<int16_t> cursor_x;            // 1-based column
    shared_field<int16_t> cursor_y;            // 1-based row
    shared_field<uint8_t> cursor_show;         // draw the text cursor
    shared_field<uint8_t> cursor_first_line;   // cursor shape: first scan line
    shared_field<uint8_t> cursor_last_line;    // cursor shape: last scan line
    uint8_t* data = nullptr;           // cells or pixels, row-major
    uint32_t flags = 0;                // IMAGE_OWNS_PALETTE | IMAGE_IS_PAGE | IMAGE_OWNS_DATA
    uint32_t* palette = nullptr;       // 256 colours (null for true colour)
    int32_t transparent_color = -1;    // -1 for none
    uint8_t no_blend = 0;              // true-colour writes replace instead of blend
    // 0 none; 1 the line break after a filled last column is deferred;
    // 2 as 1, and the cursor is shown at the start of the next row.
    shared_field<uint8_t> wrap_pending;
    uint8_t print_mode = 0;            // bitmap glyphs: 1 keep, 2 only background, 3 fill
    // Graphics state, kept for the graphics statements.
    int32_t view[6] = {};
    float graphics_cursor[2] = {};
    uint8_t view_mode = 0;
    float window_scaling[8] = {};
    double draw_angle = 0.0;
    double draw_scale = 1.0;
};

constexpr uint32_t IMAGE_OWNS_PALETTE = 1;
constexpr uint32_t IMAGE_IS_PAGE = 2;
constexpr uint32_t IMAGE_OWNS_DATA = 4;

constexpr uint16_t BLANK_CELL = 0x0720;

// Font tables by font number (built-in fonts 8, 9, 14, 15, 16, 17).
constexpr int FONT_TABLE_SIZE = 32;
extern int32_t font_width[FONT_TABLE_SIZE];
extern int32_t font_height[FONT_TABLE_SIZE];
extern int32_t font_flags[FONT_TABLE_SIZE];
void font_tables_init();

// The image table. Records live in chunks that never move, so a record's
// address stays valid while other threads hold it and the table grows.
constexpr int32_t IMAGE_CHUNK = 4096;
screen_image* image_at(int32_t index);
int32_t image_count();  // slots ever used
void image_table_init();

// Selections. The display page is read by the display loop thread.
extern int32_t dest_index;
extern screen_image* dest_image;
extern int32_t source_index;
extern screen_image* source_image;
extern int32_t display_page;
// The page the display side turns into frames. Writer: program thread.
extern std::atomic<screen_image*> display_image;

// Page table: page number -> image index (0 = none yet).
int32_t page_image_index(int32_t page);

int32_t image_slot_new();
int32_t image_slot_release(int32_t index);
// Whether an index names a live image.
bool image_index_valid(int32_t index);
// Frees an image's own pixels and palette.
void image_release_memory(screen_image* image);
// Frees every page of the current screen (used when the screen is rebuilt).
void image_release_pages(int32_t* pages, int32_t count);
int32_t image_new_over(uint8_t* memory, int32_t width, int32_t height, int32_t mode);
int32_t image_new(int32_t width, int32_t height, int32_t mode);
int32_t image_copy(int32_t handle);
void image_free(int32_t handle);
void dest_select(int32_t handle);
void source_select(int32_t handle);
int32_t dest_handle();
int32_t source_handle();
void page_ensure(int32_t page);
void page_copy(int32_t from, int32_t to);
void image_set_font(int32_t font, screen_image* image);
void palette_reset(screen_image* image);
void text_screen_setup();

// The screen's start: font metrics, the image table, the working colour
// tables and glyph sets, the 80 x 25 text screen, then the two small
// true-colour images that follow the pages (indices 10 and 11), so that the
// first image a statement makes has index 12.
void screen_start();

// The attribute byte of a cell written with the image's colours and the
// given background.
inline uint8_t text_attribute(const screen_image* image, uint32_t background)
{
    return static_cast<uint8_t>((image->color & 15) | (background & 7) << 4 | (image->color & 16) << 3);
}

// Text rows and columns of an image (cells of a bitmap's font).
int32_t image_rows(const screen_image* image);
int32_t image_columns(const screen_image* image);
