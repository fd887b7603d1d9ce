// Building frames from the 80 x 25 text page: a full build beside a memcpy
// of one 640 x 400 frame; a build after one changed cell beside that copy
// and beside drawing one glyph, the least work a one-cell change can cost;
// and the figure of an idle pass; and the one-cell build again with the
// screen's characters made beside the pixels, as for the page's canvas.
// Frames are shown through the window thread's own step of the frame ring.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/core/display_flags.h"
#include "runtime/display/display_start.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/text_raster.h"
#include "runtime/screen/glyphs.h"

static void screen_ready()
{
    screen_ready_for_bench();
    display_start();
    // A screen full of text.
    for (int i = 0; i < 80 * 25; ++i) {
        dest_image->data[2 * i] = static_cast<uint8_t>('A' + i % 26);
        dest_image->data[2 * i + 1] = static_cast<uint8_t>(1 + i % 15);
    }
}

static void full_build(benchmark::State& state)
{
    screen_ready();
    for (auto _ : state) {
        snapshot_valid.store(0);
        build_frame();
        frame_show_newest();
    }
}
BENCHMARK(full_build)->Name("full_frame_build/runtime");

static void one_cell(benchmark::State& state)
{
    screen_ready();
    build_frame();
    frame_show_newest();
    uint8_t k = 0;
    for (auto _ : state) {
        dest_image->data[2 * 1000] = ++k;
        build_frame();
        frame_show_newest();
    }
}
BENCHMARK(one_cell)->Name("one_changed_cell/runtime");
BENCHMARK(one_cell)->Name("one_changed_cell_vs_one_glyph/runtime");

// The same, for a presenter that asks for the screen's characters too.
static void one_cell_with_text(benchmark::State& state)
{
    frame_text_wanted.store(1);
    one_cell(state);
    frame_text_wanted.store(0);
}
BENCHMARK(one_cell_with_text)->Name("one_changed_cell_with_screen_text/runtime");

static void idle(benchmark::State& state)
{
    screen_ready();
    build_frame();
    frame_show_newest();
    for (auto _ : state)
        build_frame();
}
BENCHMARK(idle)->Name("idle_pass");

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

// One 8 x 16 glyph into a 640-pixel-wide frame, a pixel per glyph byte.
static void one_glyph(benchmark::State& state)
{
    screen_ready();
    std::vector<uint32_t> frame(640 * 400);
    uint8_t k = 0;
    for (auto _ : state) {
        const uint8_t* glyph = glyphs_8x16 + size_t(++k) * 128;
        uint32_t* cell = frame.data() + 12 * 16 * 640 + 40 * 8;
        for (int row = 0; row < 16; ++row)
            for (int p = 0; p < 8; ++p)
                cell[row * 640 + p] = glyph[row * 8 + p] ? 0xFFAAAAAAu : 0xFF000000u;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(one_glyph)->Name("one_changed_cell_vs_one_glyph/baseline");
BENCHMARK(one_glyph)->Name("one_changed_cell_with_screen_text/baseline");

PAIRED_BENCHMARK_MAIN();
