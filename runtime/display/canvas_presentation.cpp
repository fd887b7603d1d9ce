// The window thread's side of the display where the window is a page's
// canvas (the web): the newest frame goes into the canvas when there is a
// new one, as its band of changed rows when the canvas shows the frame it
// was built from; the screen's characters go with it, the rows of the
// frame's band of changed characters (every row otherwise), to the page's
// text of the screen. The page scales the canvas (nearest neighbour,
// or smoothed in full screen) and takes it to full screen.
#include "runtime/display/presentation.h"

#include <cstring>
#include <vector>

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/fullscreen_cycle.h"
#include "runtime/display/screen_reading.h"
#include "runtime/display/text_raster.h"
#include "runtime/platform/page_canvas.h"
#include "runtime/platform/window_backend.h"

// Every field belongs to the window thread (the page's main thread).
struct canvas_presentation_record {
    int64_t last_presented_order = 0;  // order of the frame last drawn
    bool canvas_intact = false;        // the canvas shows that frame whole
    uint32_t fullscreen_presses = 0;   // full-screen keys the page has followed
    bool presenting = false;           // re-entry guard of present_frame
    std::vector<uint8_t> text;         // the characters the page's text shows
    int32_t text_columns = 0;
};
static canvas_presentation_record presentation;

void presentation_reset()
{
    presentation = canvas_presentation_record{};
}

// The page gives the screen as text too: the builder makes each frame's
// characters beside its pixels.
void presentation_start()
{
    frame_text_wanted.fetch_or(FRAME_TEXT_FOR_PRESENTER);
}

void presentation_window_created()
{
    window_created.store(1);
}

// The canvas needs no set-up after its first picture.
void presentation_window_shown() {}

// The canvas keeps the frame's size. The page reports a size only when
// the browser left full screen by itself (Escape): the game is windowed
// again.
void window_reshaped(int32_t, int32_t)
{
    fullscreen_cycle_record& c = fullscreen_cycle;
    if (c.mode != WINDOW_MODE_WINDOWED || c.request != WINDOW_MODE_NO_REQUEST) {
        c.mode = WINDOW_MODE_WINDOWED;
        c.request = WINDOW_MODE_NO_REQUEST;
        platform_canvas_full_screen(WINDOW_MODE_WINDOWED, c.smooth);
    }
}

// A full-screen key's request (or its change of smoothing) is carried out
// at the drawing it asked for, which the page's thread makes while it
// still handles the key: a browser goes full screen only then.
static void fullscreen_follow()
{
    fullscreen_cycle_record& c = fullscreen_cycle;
    if (presentation.fullscreen_presses == c.presses)
        return;
    presentation.fullscreen_presses = c.presses;
    presentation_fullscreen_settle();
    platform_canvas_full_screen(c.mode, c.smooth);
}

// The rows whose characters differ from what the page's text shows. When
// the page's text shows the frame this one was built from (band), only the
// frame's band of changed characters can differ.
static void text_follow_frame(const frame_buffer* frame, bool band)
{
    canvas_presentation_record& p = presentation;
    const int32_t columns = frame->text_columns, rows = frame->text_rows;
    const size_t size = size_t(columns) * rows;
    if (frame->text.size() != size || size == 0)
        return;
    const bool whole = p.text_columns != columns || p.text.size() != size;
    if (whole) {
        p.text.assign(size, 0);
        p.text_columns = columns;
    }
    const bool in_band = band && !whole;
    const int32_t top = in_band ? frame->text_band_top : 0, bottom = in_band ? frame->text_band_bottom : rows;
    for (int32_t row = top; row < bottom; ++row) {
        const uint8_t* codes = frame->text.data() + size_t(row) * columns;
        uint8_t* shown = p.text.data() + size_t(row) * columns;
        if (whole || std::memcmp(codes, shown, columns) != 0) {
            std::memcpy(shown, codes, columns);
            platform_canvas_text_row(row, rows, codes, columns);
        }
    }
}

// Called when there is something to draw: the builder's wake-up for a new
// frame, or the window's own request.
void present_frame()
{
    canvas_presentation_record& p = presentation;
    if (p.presenting)
        return;
    p.presenting = true;
    fullscreen_follow();
    const frame_showing showing = frame_show_newest();
    const frame_buffer* frame = showing.frame;
    if (frame && (showing.is_new || !p.canvas_intact)) {
        // While paused the canvas keeps the picture it had, as the desktop's
        // window keeps its last swapped one; the next frame is drawn whole.
        if (suspend_flag.load()) {
            p.canvas_intact = false;
        } else {
            const bool band = p.canvas_intact && frame->base_order != 0 && frame->base_order == p.last_presented_order;
            platform_canvas_draw(frame->pixels, frame->width, frame->height, band ? frame->band_top : 0,
                                 band ? frame->band_bottom : frame->height);
            text_follow_frame(frame, band);
            screen_reading_follow(frame);
            p.canvas_intact = true;
        }
        p.last_presented_order = frame_order(frame);
    }
    p.presenting = false;
}
