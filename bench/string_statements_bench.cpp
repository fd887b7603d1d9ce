// Statement-shaped string work, each statement ending with its temporary
// release, beside the same work written with std::string.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/strings/string_ops.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/strings.h"

static uint32_t mark = 0;

static void strings_ready()
{
    static bool ready = false;
    if (!ready) {
        strings_ready_for_bench();
        ready = true;
    }
    mark = temp_count;
}

static string_descriptor* variable(const char* text)
{
    return string_assign(string_new(0, false), string_from_cstr(text));
}

// (a) B$ = MID$(A$, i, 1) with a 20-character A$.
static void mid_one_character_runtime(benchmark::State& state)
{
    strings_ready();
    string_descriptor* a = variable("ABCDEFGHIJKLMNOPQRST");
    string_descriptor* b = variable("");
    int32_t i = 0;
    for (auto _ : state) {
        string_assign(b, string_mid(a, i % 20 + 1, 1, true));
        temp_release(mark, 0);
        ++i;
    }
    benchmark::DoNotOptimize(b->chars[0]);
}
BENCHMARK(mid_one_character_runtime)->Name("a_mid_one_character/runtime");

static void mid_one_character_baseline(benchmark::State& state)
{
    std::string a = "ABCDEFGHIJKLMNOPQRST", b;
    int i = 0;
    for (auto _ : state) {
        b = a.substr(i % 20, 1);
        benchmark::DoNotOptimize(b.data());
        ++i;
    }
}
BENCHMARK(mid_one_character_baseline)->Name("a_mid_one_character/baseline");

// (b) C$ = A$ + B$ with two 10-character strings.
static void concat_runtime(benchmark::State& state)
{
    strings_ready();
    string_descriptor* a = variable("ABCDEFGHIJ");
    string_descriptor* b = variable("KLMNOPQRST");
    string_descriptor* c = variable("");
    for (auto _ : state) {
        string_assign(c, string_concat(a, b));
        temp_release(mark, 0);
    }
    benchmark::DoNotOptimize(c->chars[19]);
}
BENCHMARK(concat_runtime)->Name("b_concat_two_10/runtime");

static void concat_baseline(benchmark::State& state)
{
    std::string a = "ABCDEFGHIJ", b = "KLMNOPQRST", c;
    for (auto _ : state) {
        c = a + b;
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(concat_baseline)->Name("b_concat_two_10/baseline");

// (c) IF K$ = "1" with a one-character literal.
static void compare_literal_runtime(benchmark::State& state)
{
    strings_ready();
    string_descriptor* k = variable("2");
    int32_t hits = 0;
    for (auto _ : state) {
        hits += temp_release(mark, string_equal(k, string_from_literal("1", 1)));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(compare_literal_runtime)->Name("c_compare_literal/runtime");

static void compare_literal_baseline(benchmark::State& state)
{
    std::string k = "2";
    int32_t hits = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.data());
        hits += k == "1" ? -1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(compare_literal_baseline)->Name("c_compare_literal/baseline");

// (d) N = ASC(CHR$(i)).
static void chr_asc_runtime(benchmark::State& state)
{
    strings_ready();
    int32_t i = 0, sum = 0;
    for (auto _ : state) {
        sum += string_asc(string_chr(i & 255));
        temp_release(mark, 0);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(chr_asc_runtime)->Name("d_chr_then_asc/runtime");

static void chr_asc_baseline(benchmark::State& state)
{
    int32_t i = 0, sum = 0;
    for (auto _ : state) {
        std::string s(1, static_cast<char>(i & 255));
        benchmark::DoNotOptimize(s.data());
        sum += static_cast<unsigned char>(s[0]);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(chr_asc_baseline)->Name("d_chr_then_asc/baseline");

PAIRED_BENCHMARK_MAIN();
