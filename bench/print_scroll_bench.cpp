// PRINT of 79-character lines on the default screen with the cursor on the
// window's last row, so that every line scrolls; beside it, the work that
// cannot be avoided: moving the window up and copying the line's cells.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/screen/print.h"
#include "runtime/strings/temporaries.h"

static const std::string line(79, 'L');

static void print_scroll_runtime(benchmark::State& state)
{
    screen_ready_for_bench();
    string_descriptor* text = string_from_literal(line.data(), 79);
    dest_image->cursor_y = 24;
    for (auto _ : state)
        print_string(text, true);
    state.SetItemsProcessed(state.iterations() * 79);
    benchmark::DoNotOptimize(dest_image->data[0]);
}
BENCHMARK(print_scroll_runtime)->Name("print_79_and_scroll/runtime");

static void print_scroll_baseline(benchmark::State& state)
{
    static uint8_t cells[80 * 25 * 2];
    static uint8_t row[79 * 2];
    std::memset(row, 'L', sizeof row);
    for (auto _ : state) {
        std::memmove(cells, cells + 160, 23 * 160);
        std::memcpy(cells + 23 * 160, row, sizeof row);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 79);
}
BENCHMARK(print_scroll_baseline)->Name("print_79_and_scroll/baseline");

PAIRED_BENCHMARK_MAIN();
