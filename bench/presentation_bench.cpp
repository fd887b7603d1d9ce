// Presenting a frame in the real window (FreeGLUT, the GL driver of the X
// server it runs on; run it under Xvfb for llvmpipe): a new frame, which
// uploads its 640 x 400 texture and draws it, the same frame drawn again as
// an expose does, and a frame that changed one text row, beside the least a
// whole drawing can cost, a clear and a swap. Each drawing ends with glFinish so the driver's work is
// inside the time. The benchmarks run on the window thread once the window
// exists, then the process ends. The driver works on threads of its own,
// so the real times, not this thread's CPU time, are the figures (the
// ratios below the table compare real times).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/core/core_start.h"
#include "runtime/display/display_start.h"
#include "runtime/errors/errors_start.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/presentation.h"
#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/process.h"
#include "runtime/platform/gl_window.h"
#include "runtime/platform/window_backend.h"

// A screen full of text, so that every frame is a full one.
static void screen_fill(uint8_t shift)
{
    for (int i = 0; i < 80 * 25; ++i) {
        dest_image->data[2 * i] = static_cast<uint8_t>('A' + (i + shift) % 26);
        dest_image->data[2 * i + 1] = static_cast<uint8_t>(1 + i % 15);
    }
}

static void new_frame(benchmark::State& state)
{
    uint8_t shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen_fill(++shift);
        build_frame();
        state.ResumeTiming();
        present_frame();
        glFinish();
    }
}
BENCHMARK(new_frame)->Name("present_new_frame/runtime");

static void same_frame(benchmark::State& state)
{
    present_frame();
    for (auto _ : state) {
        present_frame();
        glFinish();
    }
}
BENCHMARK(same_frame)->Name("present_same_frame/runtime");

// One character changed per frame, as a key's echo or the cursor's blink
// makes: the window draws that text row and copies it to the window, where
// the window system can copy part of the back buffer.
static void one_changed_row(benchmark::State& state)
{
    present_frame();
    uint8_t shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dest_image->data[2 * (80 * 12 + 40)] = static_cast<uint8_t>('A' + ++shift % 26);
        build_frame();
        state.ResumeTiming();
        present_frame();
        glFinish();
    }
}
BENCHMARK(one_changed_row)->Name("present_one_changed_row/runtime");

static void clear_and_swap(benchmark::State& state)
{
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        platform_window_swap();
        glFinish();
    }
}
BENCHMARK(clear_and_swap)->Name("present_new_frame/baseline");
BENCHMARK(clear_and_swap)->Name("present_same_frame/baseline");
BENCHMARK(clear_and_swap)->Name("present_one_changed_row/baseline");

static int bench_argc = 0;
static char** bench_argv = nullptr;

static void window_ready()
{
    presentation_window_created();
    presentation_window_shown();
    benchmark::Initialize(&bench_argc, bench_argv);
    paired_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    platform_process_exit(0);
}

static void draw_nothing() {}
static void ignore_reshape(int32_t, int32_t) {}
static void ignore_close() {}
static void ignore_typed(uint32_t, uint32_t, bool) {}
static void ignore_release(uint32_t) {}
static void ignore_special(int32_t, bool) {}

int main(int argc, char** argv)
{
    bench_argc = argc;
    bench_argv = argv;
    platform_window_system_init();
    // The runtime's own X connection, through which the window learns
    // whether it was exposed: without it every drawing is whole.
    platform_keyboard_open();
    errors_start();
    core_start();
    screen_ready_for_bench();
    display_start();
    screen_fill(0);
    build_frame();
    window_handlers handlers;
    handlers.created = window_ready;
    handlers.draw = draw_nothing;
    handlers.reshaped = ignore_reshape;
    handlers.closed = ignore_close;
    handlers.typed_key_down = ignore_typed;
    handlers.typed_key_up = ignore_release;
    handlers.special_key = ignore_special;
    platform_window_run(argc, argv, "presentation bench", handlers);
}
