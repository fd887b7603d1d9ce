// The frame ring's hand-over between the builder and the window thread, run
// on two real threads with a pause forced between every choice of a buffer
// and its claim, where a read-then-store hand-over lets both threads take
// one buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/display/frame_ring.h"
#include "tests/thread_of_its_own.h"

namespace {

constexpr int32_t FRAME_WIDTH = 64, FRAME_HEIGHT = 16;

void pause_at_claim()
{
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

// Every pixel of a built frame carries the low bits of its order, so a
// reader can tell whether the buffer was rewritten under it.
bool frame_holds(const frame_buffer* frame, uint32_t mark)
{
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        if (frame->pixels[i] != mark)
            return false;
    return true;
}

struct ring_run {
    int presentations = 0;   // frames newly shown
    int taken_back = 0;      // shown buffers whose state or order changed while shown
    int rewritten = 0;       // shown buffers whose pixels changed while shown
    int no_buffer = 0;       // builder passes that found nothing to take
};

// The builder fills frames as fast as it can while the window side shows
// the newest one, reads it, waits and reads it again.
ring_run run_two_threads(int wanted_presentations)
{
    frame_ring_init();
    frame_ring_set_claim_pause(pause_at_claim);
    std::atomic<bool> done{false};
    std::atomic<int> no_buffer{0};
    std::thread builder([&] {
        while (!done.load()) {
            frame_buffer* frame = frame_take();
            if (!frame) {
                no_buffer.fetch_add(1);
                continue;
            }
            frame_make_ready(frame, FRAME_WIDTH, FRAME_HEIGHT);
            const uint32_t mark = static_cast<uint32_t>(frame_order(frame));
            for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
                frame->pixels[i] = mark;
            frame_finish(frame, true);
        }
    });

    ring_run run;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run.presentations < wanted_presentations && std::chrono::steady_clock::now() < give_up) {
        const frame_showing showing = frame_show_newest();
        if (!showing.is_new)
            continue;
        ++run.presentations;
        frame_buffer* shown = showing.frame;
        const uint64_t tag = shown->tag.load();
        const uint32_t mark = static_cast<uint32_t>(tag >> 8);
        bool intact = frame_holds(shown, mark);
        pause_at_claim();
        intact = intact && frame_holds(shown, mark);
        if (!intact)
            ++run.rewritten;
        if (shown->tag.load() != tag || (tag & 0xFF) != static_cast<uint64_t>(FRAME_SHOWN))
            ++run.taken_back;
    }
    done.store(true);
    builder.join();
    frame_ring_set_claim_pause(nullptr);
    run.no_buffer = no_buffer.load();
    return run;
}

}  // namespace

TEST(FrameRing, NoBufferIsWrittenWhileItIsShown)
{
    SKIP_WITHOUT_THREADS();
    const ring_run run = run_two_threads(1500);
    EXPECT_EQ(run.presentations, 1500) << "the window side kept getting new frames";
    EXPECT_EQ(run.rewritten, 0);
    EXPECT_EQ(run.taken_back, 0);
    EXPECT_EQ(run.no_buffer, 0) << "a shown buffer and a ready one always leave one to take";
}

TEST(FrameRing, WindowSideShowsTheNewestReadyFrameAndFreesOlderOnes)
{
    frame_ring_init();
    frame_buffer* a = frame_take();
    frame_finish(a, true);
    frame_buffer* b = frame_take();
    frame_finish(b, true);
    EXPECT_NE(a, b);

    frame_showing showing = frame_show_newest();
    EXPECT_EQ(showing.frame, b);
    EXPECT_TRUE(showing.is_new);
    EXPECT_EQ(frame_state(a), FRAME_FREE) << "older ready frame goes back to the builder";
    EXPECT_EQ(frame_state(b), FRAME_SHOWN);

    showing = frame_show_newest();
    EXPECT_EQ(showing.frame, b) << "with nothing newer, the shown frame stays";
    EXPECT_FALSE(showing.is_new);

    frame_buffer* c = frame_take();
    EXPECT_NE(c, b) << "the builder never takes the shown frame";
    frame_finish(c, false);
    EXPECT_EQ(frame_state(c), FRAME_FREE);
    EXPECT_EQ(frame_ring.last_built_order.load(), frame_order(b)) << "a pass that built nothing is no new frame";
    EXPECT_FALSE(frame_show_newest().is_new);
}

TEST(FrameRing, PrefaultGivesEveryFreeBufferItsMemoryAndLeavesTheShownOneAlone)
{
    frame_ring_init();
    frame_buffer* shown = frame_take();
    frame_make_ready(shown, FRAME_WIDTH, FRAME_HEIGHT);
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        shown->pixels[i] = 7;
    frame_finish(shown, true);
    ASSERT_EQ(frame_show_newest().frame, shown);

    frame_ring_prefault(FRAME_WIDTH, FRAME_HEIGHT);
    for (const frame_buffer& frame : frame_ring.frames) {
        if (&frame == shown)
            continue;
        EXPECT_EQ(frame_state(&frame), FRAME_FREE);
        ASSERT_NE(frame.pixels, nullptr);
        EXPECT_GE(frame.capacity, FRAME_WIDTH * FRAME_HEIGHT * 4);
        EXPECT_EQ(frame.content_order, 0) << "a touched buffer holds no frame's picture";
    }
    EXPECT_EQ(frame_state(shown), FRAME_SHOWN);
    EXPECT_TRUE(frame_holds(shown, 7));
    // The next build takes a prefaulted buffer and keeps its memory.
    frame_buffer* next = frame_take();
    uint32_t* memory = next->pixels;
    frame_make_ready(next, FRAME_WIDTH, FRAME_HEIGHT);
    EXPECT_EQ(next->pixels, memory);
    frame_finish(next, false);
}
