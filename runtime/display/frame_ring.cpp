#include "runtime/display/frame_ring.h"

#include <cstdlib>
#include <cstring>

frame_ring_record frame_ring;

// Test hook, see frame_ring_set_claim_pause. Writer: tests, before the
// threads they start.
static std::atomic<void (*)()> claim_pause{nullptr};

static int32_t tag_state(uint64_t tag)
{
    return static_cast<int32_t>(tag & 0xFF);
}

static int64_t tag_order(uint64_t tag)
{
    return static_cast<int64_t>(tag >> 8);
}

int32_t frame_state(const frame_buffer* frame)
{
    return tag_state(frame->tag.load(std::memory_order_acquire));
}

int64_t frame_order(const frame_buffer* frame)
{
    return tag_order(frame->tag.load(std::memory_order_acquire));
}

void frame_ring_set_claim_pause(void (*pause)())
{
    claim_pause.store(pause);
}

// The one way a buffer changes state: from the word the caller saw to the
// new one. False when the other thread changed the buffer first; the caller
// then chooses again from a fresh look. Acquire and release on every change
// hand the pixels over with the buffer.
static bool frame_claim(frame_buffer& frame, uint64_t seen, int32_t state, int64_t order)
{
    if (void (*pause)() = claim_pause.load(std::memory_order_relaxed))
        pause();
    return frame.tag.compare_exchange_strong(seen, frame_tag(state, order), std::memory_order_acq_rel,
                                             std::memory_order_acquire);
}

void frame_ring_init()
{
    for (auto& frame : frame_ring.frames) {
        frame.tag.store(frame_tag(FRAME_FREE, 0));
        std::free(frame.pixels);
        frame.pixels = nullptr;
        frame.width = frame.height = frame.capacity = 0;
        frame.text.clear();
        frame.text_columns = frame.text_rows = 0;
        frame.text_band_top = frame.text_band_bottom = 0;
    }
    frame_ring.next_frame_order.store(1);
    frame_ring.last_built_order.store(0);
    frame_ring.frame_step_count.store(0);
}

// Every buffer's word at one look.
static void ring_look(uint64_t (&tags)[FRAME_RING_SIZE])
{
    for (int i = 0; i < FRAME_RING_SIZE; ++i)
        tags[i] = frame_ring.frames[i].tag.load(std::memory_order_acquire);
}

frame_buffer* frame_take()
{
    for (;;) {
        uint64_t tags[FRAME_RING_SIZE];
        ring_look(tags);
        int chosen = -1;
        for (int i = 0; i < FRAME_RING_SIZE; ++i)
            if (tag_state(tags[i]) == FRAME_READY && (chosen < 0 || tag_order(tags[i]) < tag_order(tags[chosen])))
                chosen = i;
        for (int i = FRAME_RING_SIZE - 1; i >= 0; --i)
            if (tag_state(tags[i]) == FRAME_FREE) {
                chosen = i;
                break;
            }
        if (chosen < 0)
            return nullptr;
        const int64_t order = frame_ring.next_frame_order.load();
        if (frame_claim(frame_ring.frames[chosen], tags[chosen], FRAME_BUILDING, order)) {
            frame_ring.next_frame_order.store(order + 1);
            return &frame_ring.frames[chosen];
        }
    }
}

void frame_finish(frame_buffer* frame, bool completed)
{
    // Only the builder changes a BUILDING buffer, so this claim cannot lose;
    // its release publishes the pixels.
    const uint64_t seen = frame->tag.load(std::memory_order_relaxed);
    const int64_t order = tag_order(seen);
    if (completed)
        frame->content_order = order;
    frame_claim(*frame, seen, completed ? FRAME_READY : FRAME_FREE, order);
    // A pass that changed no pixel is no frame: the window must not take it
    // for something new to draw.
    if (completed)
        frame_ring.last_built_order.store(order, std::memory_order_release);
}

void frame_make_ready(frame_buffer* frame, int32_t width, int32_t height)
{
    const int64_t bytes = int64_t{width} * height * 4;
    if (frame->capacity < bytes || frame->width != width || frame->height != height)
        frame->content_order = 0;
    if (frame->capacity < bytes) {
        std::free(frame->pixels);
        frame->pixels = static_cast<uint32_t*>(std::malloc(bytes));
        frame->capacity = frame->pixels ? static_cast<int32_t>(bytes) : 0;
    }
    frame->width = width;
    frame->height = height;
}

void frame_ring_prefault(int32_t width, int32_t height)
{
    for (auto& frame : frame_ring.frames) {
        if (frame.capacity >= int64_t{width} * height * 4)
            continue;
        const uint64_t seen = frame.tag.load(std::memory_order_acquire);
        // Held for a pass so that the memory changes under the usual rule;
        // only the builder takes free buffers, so the claim does not race.
        if (tag_state(seen) != FRAME_FREE || !frame_claim(frame, seen, FRAME_BUILDING, tag_order(seen)))
            continue;
        frame_make_ready(&frame, width, height);
        if (frame.pixels)
            std::memset(frame.pixels, 0, size_t(frame.capacity));
        frame_claim(frame, frame_tag(FRAME_BUILDING, tag_order(seen)), FRAME_FREE, tag_order(seen));
    }
}

frame_buffer* frame_newest_held()
{
    uint64_t tags[FRAME_RING_SIZE];
    ring_look(tags);
    int newest = -1;
    for (int i = 0; i < FRAME_RING_SIZE; ++i) {
        const int32_t state = tag_state(tags[i]);
        if ((state == FRAME_READY || state == FRAME_SHOWN) &&
            (newest < 0 || tag_order(tags[i]) > tag_order(tags[newest])))
            newest = i;
    }
    return newest < 0 ? nullptr : &frame_ring.frames[newest];
}

// Frees every READY or SHOWN buffer older than `order`, except `kept`. A
// ready one that the builder takes meanwhile is the builder's.
static void free_older_than(int64_t order, const frame_buffer* kept)
{
    for (auto& frame : frame_ring.frames) {
        if (&frame == kept)
            continue;
        for (;;) {
            const uint64_t seen = frame.tag.load(std::memory_order_acquire);
            const int32_t state = tag_state(seen);
            if ((state != FRAME_READY && state != FRAME_SHOWN) || tag_order(seen) >= order)
                break;
            if (frame_claim(frame, seen, FRAME_FREE, tag_order(seen)))
                break;
        }
    }
}

frame_showing frame_show_newest()
{
    for (;;) {
        uint64_t tags[FRAME_RING_SIZE];
        ring_look(tags);
        int shown = -1;
        for (int i = FRAME_RING_SIZE - 1; i >= 0; --i)
            if (tag_state(tags[i]) == FRAME_SHOWN) {
                shown = i;
                break;
            }
        const int64_t shown_order = shown < 0 ? 0 : tag_order(tags[shown]);
        int best = -1;
        for (int i = 0; i < FRAME_RING_SIZE; ++i)
            if (tag_state(tags[i]) == FRAME_READY && tag_order(tags[i]) > shown_order &&
                (best < 0 || tag_order(tags[i]) > tag_order(tags[best])))
                best = i;
        if (best < 0)
            return {shown < 0 ? nullptr : &frame_ring.frames[shown], false};
        frame_buffer& chosen = frame_ring.frames[best];
        if (!frame_claim(chosen, tags[best], FRAME_SHOWN, tag_order(tags[best])))
            continue;
        free_older_than(tag_order(tags[best]), &chosen);
        return {&chosen, true};
    }
}
