/*
 * Fills the font, image, colour and glyph tables first, then creates the starting images.
 */
#include "runtime/screen/glyphs.h"
#include "runtime/screen/palettes.h"
#include "runtime/screen/screen_image.h"

void screen_start()
{
    font_tables_init();
    image_table_init();
    palettes_init();
    glyphs_init();
    text_screen_setup();
    image_new(16, 16, 32);
    image_new(32, 32, 32);
}
