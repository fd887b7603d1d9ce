// The three software frames between the display loop thread, which builds
// them, and the window thread, which shows them. Every change of a buffer's
// state is made here, as a compare-and-swap from the word the changing
// thread saw; the loser chooses again. So the two threads never hold one
// buffer at once: the builder writes pixels only into a buffer it moved to
// BUILDING, and the window thread reads them only from the buffer it moved
// to SHOWN.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

constexpr int32_t FRAME_FREE = 1;
constexpr int32_t FRAME_BUILDING = 2;
constexpr int32_t FRAME_READY = 3;
constexpr int32_t FRAME_SHOWN = 4;

// A buffer's state and build order as one word: the state in the low eight
// bits, the order (larger is newer) above them.
constexpr uint64_t frame_tag(int32_t state, int64_t order)
{
    return static_cast<uint64_t>(order) << 8 | static_cast<uint64_t>(state);
}

struct frame_buffer {
    // State and order read and changed as one, so that no reader pairs one
    // buffer's state with another moment's order. Writers: the builder (FREE
    // or READY -> BUILDING -> READY or FREE) and the window thread (READY ->
    // SHOWN, older READY or SHOWN -> FREE), each by compare-and-swap.
    std::atomic<uint64_t> tag{frame_tag(FRAME_FREE, 0)};
    // Pixel memory and size: written by the builder only while the buffer is
    // BUILDING, read by the window thread only while it holds it SHOWN.
    uint32_t* pixels = nullptr;  // width x height pixels, 0xAARRGGBB
    int32_t width = 0;
    int32_t height = 0;
    int32_t capacity = 0;        // bytes allocated at pixels
    // What changed, for a window that shows only that: the order of the
    // frame this one started as a copy of (0 when it was drawn whole), and
    // the rows [band_top, band_bottom) that hold every pixel that differs
    // from it. Same discipline as the pixels.
    int64_t base_order = 0;
    int32_t band_top = 0;
    int32_t band_bottom = 0;
    // The characters the frame shows, row by row, when it was drawn from a
    // text page for a window that also gives the screen as text
    // (text_columns x text_rows codes; empty otherwise, and when no
    // presenter asks for them: frame_text_wanted), and the rows
    // [text_band_top, text_band_bottom) that hold every character that
    // differs from the frame at base_order. Same discipline as the pixels.
    std::vector<uint8_t> text;
    int32_t text_columns = 0;
    int32_t text_rows = 0;
    int32_t text_band_top = 0;
    int32_t text_band_bottom = 0;
    // The text cursor's cell (0-based) when the text was taken, shown or
    // not, for a screen reader's caret. Same discipline as the pixels.
    int32_t text_cursor_column = 0;
    int32_t text_cursor_row = 0;
    // The order of the frame whose whole picture the pixels hold, kept
    // while the buffer waits to be built into again; 0 when none. Builder only.
    int64_t content_order = 0;
};

constexpr int FRAME_RING_SIZE = 3;

struct frame_ring_record {
    frame_buffer frames[FRAME_RING_SIZE];
    std::atomic<int64_t> next_frame_order{1};   // order for the next buffer taken. Writer: builder
    std::atomic<int64_t> last_built_order{0};   // order of the newest completed frame. Writer: builder
    std::atomic<uint32_t> frame_step_count{0};  // frame steps made; bit 3 is the blink phase. Writer: display loop
};
extern frame_ring_record frame_ring;

int32_t frame_state(const frame_buffer* frame);
int64_t frame_order(const frame_buffer* frame);

// Every buffer free with no pixel memory; counters to their start values.
// Start-up, before the threads.
void frame_ring_init();

// Builder side. Takes the buffer to build into: the free buffer with the
// highest index, else the oldest ready one; never a shown one. Null when
// every buffer is shown or building.
frame_buffer* frame_take();
// Ends the pass on the taken buffer: READY when a frame was completed, FREE
// when the pass built nothing. Only a completed frame moves last_built_order.
void frame_finish(frame_buffer* frame, bool completed);
// Gives the taken buffer room for a w x h frame (memory only grows).
void frame_make_ready(frame_buffer* frame, int32_t width, int32_t height);
// Gives every free buffer room for a w x h frame and touches all of it, so
// that no later build pays for the pages the system maps at first touch (a
// fresh frame cost a build about 250 page faults, some milliseconds, after
// a key). Builder only, between its passes.
void frame_ring_prefault(int32_t width, int32_t height);
// The newest frame held for showing (READY or SHOWN), or null.
frame_buffer* frame_newest_held();

// Window side. Moves the newest ready frame newer than the shown one to
// SHOWN and frees the older ready and shown frames. `frame` is the buffer
// now shown (null before the first frame); `is_new` tells whether it
// changed in this call.
struct frame_showing {
    frame_buffer* frame = nullptr;
    bool is_new = false;
};
frame_showing frame_show_newest();

// For tests: a function called between every choice of a buffer and its
// claim, to widen the window in which the other thread may act. Null (the
// default) for none.
void frame_ring_set_claim_pause(void (*pause)());
