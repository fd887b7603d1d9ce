// The three software frames between the display loop thread, which builds
// them, and the window thread, which shows them.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t FRAME_FREE = 1;
constexpr int32_t FRAME_BUILDING = 2;
constexpr int32_t FRAME_READY = 3;
constexpr int32_t FRAME_SHOWN = 4;

struct frame_buffer {
    // Writers: the builder (FREE/READY -> BUILDING -> READY or FREE) and the
    // window thread (READY -> SHOWN, older READY/SHOWN -> FREE). The builder
    // publishes a frame with a release store; the window thread acquires.
    std::atomic<int32_t> state{FRAME_FREE};
    std::atomic<int64_t> order{0};  // build sequence number. Writer: builder
    // Pixel memory and size: written by the builder while it holds the
    // buffer, read by the window thread only after acquiring READY.
    uint32_t* pixels = nullptr;     // width x height pixels, 0xAARRGGBB
    int32_t width = 0;
    int32_t height = 0;
    int32_t capacity = 0;           // bytes allocated at pixels
};

constexpr int FRAME_RING_SIZE = 3;
extern frame_buffer frame_ring[FRAME_RING_SIZE];

// Order for the next buffer the builder takes. Writer: builder.
extern std::atomic<int64_t> next_frame_order;
// Order of the buffer of the most recent builder pass. Writer: builder.
extern std::atomic<int64_t> last_built_order;
// Frame steps made so far; bit 3 is the blink phase. Writer: display loop.
extern std::atomic<uint32_t> frame_step_count;

// Every buffer free with no pixel memory; counters to their start values.
void frame_ring_init();

// One builder pass: takes a buffer and fills it from the visible page, or
// builds nothing.
void build_frame();

// Gives the buffer room for a w x h frame (memory only grows).
void frame_make_ready(frame_buffer* frame, int32_t width, int32_t height);

// The newest frame held for showing (READY or SHOWN), or null.
frame_buffer* frame_newest_held();
