#include "runtime/display/frame_ring.h"

#include <cstdlib>

#include "runtime/display/display_flags.h"
#include "runtime/display/text_raster.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/threads.h"
#include "runtime/screen/screen_image.h"

frame_buffer frame_ring[FRAME_RING_SIZE];
std::atomic<int64_t> next_frame_order{1};
std::atomic<int64_t> last_built_order{0};
std::atomic<uint32_t> frame_step_count{0};

void frame_ring_init()
{
    for (auto& frame : frame_ring) {
        frame.state.store(FRAME_FREE);
        frame.order.store(0);
        frame.pixels = nullptr;
        frame.width = frame.height = frame.capacity = 0;
    }
    next_frame_order.store(1);
    last_built_order.store(0);
    frame_step_count.store(0);
    autodisplay.store(1);
    force_redraw.store(0);
    builder_hold.store(0);
}

void frame_make_ready(frame_buffer* frame, int32_t width, int32_t height)
{
    const int64_t bytes = int64_t{width} * height * 4;
    if (frame->capacity < bytes) {
        std::free(frame->pixels);
        frame->pixels = static_cast<uint32_t*>(std::malloc(bytes));
        frame->capacity = frame->pixels ? static_cast<int32_t>(bytes) : 0;
    }
    frame->width = width;
    frame->height = height;
}

frame_buffer* frame_newest_held()
{
    frame_buffer* newest = nullptr;
    for (auto& frame : frame_ring) {
        int32_t state = frame.state.load(std::memory_order_acquire);
        if ((state == FRAME_READY || state == FRAME_SHOWN) && (!newest || frame.order > newest->order))
            newest = &frame;
    }
    return newest;
}

// The oldest ready frame, replaced by the free frame with the highest index
// when there is one; never a shown frame.
static frame_buffer* frame_choose()
{
    frame_buffer* chosen = nullptr;
    for (auto& frame : frame_ring)
        if (frame.state.load() == FRAME_READY && (!chosen || frame.order < chosen->order))
            chosen = &frame;
    for (int i = FRAME_RING_SIZE - 1; i >= 0; --i)
        if (frame_ring[i].state.load() == FRAME_FREE)
            return &frame_ring[i];
    return chosen;
}

// The hold handshake: a statement asked the builder to stand still.
static void builder_acknowledge_hold()
{
    int32_t asked = 1;
    if (builder_hold.compare_exchange_strong(asked, 2))
        platform_sleep_ms(0);
}

static void end_of_pass()
{
    builder_acknowledge_hold();
    int32_t once = -1;
    autodisplay.compare_exchange_strong(once, 0);
}

void build_frame()
{
    builder_acknowledge_hold();
    if (builder_hold.load() != 0) {
        end_of_pass();
        return;
    }
    frame_buffer* frame = frame_choose();
    if (!frame) {
        alert_text("Software frame buffer: Failed to find available frame");
        return;
    }
    frame->state.store(FRAME_BUILDING);
    const int64_t order = next_frame_order.fetch_add(1);
    frame->order.store(order);

    bool completed = false;
    // A graphics page is never shown by this program; only text pages are
    // turned into frames.
    if (screen_image* page = display_image.load(); page && page->text)
        completed = text_rasterize(page, frame);

    if (completed) {
        force_redraw.store(0);
        snapshot_valid.store(1);
        frame->state.store(FRAME_READY, std::memory_order_release);
    } else {
        frame->state.store(FRAME_FREE);
    }
    last_built_order.store(order, std::memory_order_release);
    end_of_pass();
}
