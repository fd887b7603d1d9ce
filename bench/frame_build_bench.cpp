// Building frames from the 80 x 25 text page: a full build, a build after
// one changed cell and an idle pass, beside a memcpy of one 640 x 400 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/display/display_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/text_raster.h"

static void screen_ready()
{
    screen_ready_for_bench();
    frame_ring_init();
    text_raster_reset();
    // A screen full of text.
    for (int i = 0; i < 80 * 25; ++i) {
        dest_image->data[2 * i] = static_cast<uint8_t>('A' + i % 26);
        dest_image->data[2 * i + 1] = static_cast<uint8_t>(1 + i % 15);
    }
}

// What the window thread does with a new frame: shows it, freeing older ones.
static void show_newest()
{
    frame_buffer* newest = nullptr;
    for (auto& frame : frame_ring)
        if (frame.state.load() == FRAME_READY && (!newest || frame.order > newest->order))
            newest = &frame;
    if (!newest)
        return;
    for (auto& frame : frame_ring)
        if (&frame != newest && (frame.state == FRAME_READY || frame.state == FRAME_SHOWN))
            frame.state.store(FRAME_FREE);
    newest->state.store(FRAME_SHOWN);
}

static void full_build(benchmark::State& state)
{
    screen_ready();
    for (auto _ : state) {
        snapshot_valid.store(0);
        build_frame();
        show_newest();
    }
}
BENCHMARK(full_build)->Name("full_frame_build/runtime");

static void one_cell(benchmark::State& state)
{
    screen_ready();
    build_frame();
    show_newest();
    uint8_t k = 0;
    for (auto _ : state) {
        dest_image->data[2 * 1000] = ++k;
        build_frame();
        show_newest();
    }
}
BENCHMARK(one_cell)->Name("one_changed_cell/runtime");

static void idle(benchmark::State& state)
{
    screen_ready();
    build_frame();
    show_newest();
    for (auto _ : state)
        build_frame();
}
BENCHMARK(idle)->Name("idle_pass/runtime");

static void frame_copy(benchmark::State& state)
{
    std::vector<uint32_t> from(640 * 400, 0x12345678), to(640 * 400);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), 640 * 400 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_copy)->Name("full_frame_build/baseline");
BENCHMARK(frame_copy)->Name("one_changed_cell/baseline");
BENCHMARK(frame_copy)->Name("idle_pass/baseline");

PAIRED_BENCHMARK_MAIN();
