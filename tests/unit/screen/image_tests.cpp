/*
 * Checks the table of screen images: the text pages present at start-up, images made or copied
 * later, and the palettes. Numbers from 0 up name pages, which page_image_index turns into table
 * indices, while a negative handle is an index with its sign changed. image_copy returns such a
 * handle but image_new returns the bare index, so tests negate the latter where a handle is
 * needed. dest_select changes dest_image, and freeing that image has to move it back to the page.
 */
#include "runtime/core/conventional_memory.h"
#include "runtime/screen/palettes.h"
#include "tests/unit/screen/screen_fixture.h"

TEST_F(TextScreen, StartUpScreenIsEightBlankPagesInVideoMemory)
{
    EXPECT_EQ(page->width, 80);
    EXPECT_EQ(page->height, 25);
    EXPECT_EQ(page->font, 16u);
    EXPECT_EQ(page->cursor_show, 0);
    EXPECT_EQ(page->cursor_first_line, 4);
    EXPECT_EQ(page->cursor_last_line, 4);
    EXPECT_EQ(page->top_row, 1);
    EXPECT_EQ(page->bottom_row, 24);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    EXPECT_EQ(page->color, 7u);
    EXPECT_EQ(page->background_color, 0u);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(row_text(row), padded("")) << row;
        EXPECT_EQ(attribute_at(row, 80), 0x07) << row;
    }
    // Pages 0 to 7 take indices 2 to 9. An 80 by 25 page needs 4000 bytes, two per cell, and they
    // start 0x1000 bytes apart: page 3 is at 0xB8000 + 0x3000 = 0xBB000.
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(page_image_index(p), 2 + p);
        EXPECT_EQ(image_at(2 + p)->data, conventional_memory + 0xB8000 + 0x1000 * p) << p;
        EXPECT_TRUE(image_at(2 + p)->flags & IMAGE_IS_PAGE);
    }
    EXPECT_EQ(display_image.load(), page);
    EXPECT_EQ(dest_handle(), -2);
    EXPECT_EQ(source_handle(), -2);
    // A text page's palette is the sixteen text colours, opaque.
    EXPECT_EQ(page->palette[1], 0xFF0000AAu);
    EXPECT_EQ(page->palette[15], 0xFFFFFFFFu);
    EXPECT_EQ(page->palette[16], 0u);
}

TEST_F(TextScreen, CopyOfPageZeroIsAFreeableImageAndFreeingTheDestinationFallsBackToThePage)
{
    print("copied");
    int32_t copy = image_copy(0);
    ASSERT_EQ(copy, -12);
    screen_image* image = image_at(12);
    EXPECT_FALSE(image->flags & IMAGE_IS_PAGE);
    EXPECT_NE(image->data, page->data);
    EXPECT_EQ(row_text(1, image), padded("copied"));
    // Compares the pointers: the copy has a palette of its own, so changing its colours leaves the
    // page alone.
    EXPECT_NE(image->palette, page->palette);

    dest_select(copy);
    EXPECT_EQ(dest_image, image);
    // Frees the image that is the current destination; without the fall-back, dest_image would
    // point to an image that is gone.
    image_free(copy);
    EXPECT_EQ(new_error, 0u);
    EXPECT_EQ(dest_image, page);
    // The freed index is the next one given out.
    EXPECT_EQ(image_new(10, 10, 13), 12);
}

TEST_F(TextScreen, HandleErrors)
{
    struct handle_case {
        const char* what;
        void (*run)();
        uint32_t error;
    };
    // Freeing a page gives 5, whether it is named by number or by handle, and an unused handle
    // gives 258, except in page_copy, which answers 5 for it too. The lambdas capture nothing, so
    // they convert to plain function pointers.
    const handle_case cases[] = {
        {"free a page number", [] { image_free(0); }, 5},
        {"free a page by its image handle", [] { image_free(-2); }, 5},
        {"free an unused handle", [] { image_free(-300); }, 258},
        {"free handle -1", [] { image_free(-1); }, 258},
        {"select an unused handle", [] { dest_select(-300); }, 258},
        {"copy an unused handle", [] { image_copy(-300); }, 258},
        {"page copy from an unused handle", [] { page_copy(-300, 0); }, 5},
        {"page copy between sizes", [] { page_copy(-image_new(40, 25, 0), 0); }, 5},
    };
    for (const auto& c : cases) {
        new_error = 0;
        c.run();
        EXPECT_EQ(new_error, c.error) << c.what;
    }
    new_error = 0;
}

TEST_F(TextScreen, PageCopyCopiesCellsOnly)
{
    print("on page zero");
    // Moves the source cursor off column 1, so a copy that took the cursor along would show on
    // page 3.
    page->cursor_x = 9;
    page_copy(0, 3);
    EXPECT_EQ(new_error, 0u);
    const screen_image* three = image_at(page_image_index(3));
    EXPECT_EQ(row_text(1, three), padded("on page zero"));
    EXPECT_EQ(three->cursor_x, 1);
}

TEST_F(TextScreen, PageBeyondVideoMemoryIsMadeOnDemandSharingThePalette)
{
    // Only pages 0 to 7 exist at start-up, so selecting page 9 has to make it, with cell memory of
    // its own.
    dest_select(9);
    ASSERT_EQ(new_error, 0u);
    const screen_image* nine = dest_image;
    EXPECT_EQ(page_image_index(9), dest_index);
    EXPECT_EQ(nine->width, 80);
    EXPECT_EQ(nine->height, 25);
    EXPECT_TRUE(nine->flags & IMAGE_IS_PAGE);
    EXPECT_TRUE(nine->flags & IMAGE_OWNS_DATA);
    // The same pointer, not an equal copy, so a colour changed through one page changes on the
    // other.
    EXPECT_EQ(nine->palette, page->palette);
    EXPECT_EQ(row_text(25, nine), padded(""));
}

TEST_F(TextScreen, DefaultPaletteTables)
{
    // Entries are 0xAARRGGBB. Sixteen greys at 16 to 31 are followed by blocks of 24 colours, so
    // the second block starts at 32 + 24 = 56, and the ninth ends at 32 + 9 * 24 - 1 = 247.
    EXPECT_EQ(default_palette[16], 0xFF000000u);
    EXPECT_EQ(default_palette[23], 0xFF616161u);   // grey 97
    EXPECT_EQ(default_palette[31], 0xFFFFFFFFu);
    EXPECT_EQ(default_palette[32], 0xFF0000FFu);   // (lo, lo, hi) of the first block
    EXPECT_EQ(default_palette[36], 0xFFFF00FFu);   // (hi, lo, hi)
    EXPECT_EQ(default_palette[55], 0xFF0041FFu);   // (lo, l1, hi)
    EXPECT_EQ(default_palette[56], 0xFF7D7DFFu);   // second block starts (lo, lo, hi)
    EXPECT_EQ(default_palette[247], 0xFF2D3141u);  // last block's (lo, l1, hi)
    EXPECT_EQ(default_palette[248], 0xFF000000u);
    EXPECT_EQ(ega_palette[0], 0xFF000000u);
    // An EGA colour has two bits for each of red, green and blue, the strong one worth AA and the
    // weak one 55. 20 is 16 + 4, weak green and strong red, which gives AA5500.
    EXPECT_EQ(ega_palette[20], 0xFFAA5500u);
    EXPECT_EQ(ega_palette[63], 0xFFFFFFFFu);
}
