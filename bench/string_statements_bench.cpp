// Statement-shaped string work, each statement ending as a program body's
// statement does (statement_end, or string_condition for an IF), beside the
// same work written with std::string: a baseline makes a new string where
// the runtime makes a new string, and only there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/paired_reporter.h"
#include "bench/runtime_setup.h"
#include "runtime/statements/statement.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_compare.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/string_substring.h"
#include "runtime/strings/temporaries.h"

// DQ7_BENCH_ITERATIONS=n runs every benchmark exactly n times, so that an
// instruction count (valgrind --tool=callgrind) divided by n is the cost of
// one statement, the same on every run.
static void fixed_iterations(benchmark::internal::Benchmark* b)
{
    if (const char* n = std::getenv("DQ7_BENCH_ITERATIONS"))
        b->Iterations(std::atoll(n));
}

static void strings_ready()
{
    static bool ready = false;
    if (!ready) {
        strings_ready_for_bench();
        ready = true;
    }
    temp_mark = temp_count;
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
        statement_end(1);
        ++i;
    }
    benchmark::DoNotOptimize(b->chars[0]);
}
BENCHMARK(mid_one_character_runtime)->Name("a_mid_one_character/runtime")->Apply(fixed_iterations);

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
BENCHMARK(mid_one_character_baseline)->Name("a_mid_one_character/baseline")->Apply(fixed_iterations);

// (b) C$ = A$ + B$ with two 10-character strings.
static void concat_runtime(benchmark::State& state)
{
    strings_ready();
    string_descriptor* a = variable("ABCDEFGHIJ");
    string_descriptor* b = variable("KLMNOPQRST");
    string_descriptor* c = variable("");
    for (auto _ : state) {
        string_assign(c, string_concat(a, b));
        statement_end(1);
    }
    benchmark::DoNotOptimize(c->chars[19]);
}
BENCHMARK(concat_runtime)->Name("b_concat_two_10/runtime")->Apply(fixed_iterations);

static void concat_baseline(benchmark::State& state)
{
    std::string a = "ABCDEFGHIJ", b = "KLMNOPQRST", c;
    for (auto _ : state) {
        c = a + b;
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(concat_baseline)->Name("b_concat_two_10/baseline")->Apply(fixed_iterations);

// (c) IF K$ = "1" with a one-character literal.
static void compare_literal_runtime(benchmark::State& state)
{
    strings_ready();
    string_descriptor* k = variable("2");
    int32_t hits = 0;
    for (auto _ : state) {
        hits += string_condition(string_equal(k, string_literal<"1">()));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(compare_literal_runtime)->Name("c_compare_literal/runtime")->Apply(fixed_iterations);

// The runtime's literal is a constant descriptor that points at its bytes,
// so the baseline compares with a view of the literal; the baseline
// of a statement that builds a new string (MID$, CHR$, +) builds a
// std::string.
static void compare_literal_baseline(benchmark::State& state)
{
    std::string k = "2";
    int32_t hits = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.data());
        hits += k == std::string_view("1");
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(compare_literal_baseline)->Name("c_compare_literal/baseline")->Apply(fixed_iterations);

// (d) N = ASC(CHR$(i)).
static void chr_asc_runtime(benchmark::State& state)
{
    strings_ready();
    int32_t i = 0, sum = 0;
    for (auto _ : state) {
        sum += string_asc(string_chr(i & 255));
        statement_end(1);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(chr_asc_runtime)->Name("d_chr_then_asc/runtime")->Apply(fixed_iterations);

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
BENCHMARK(chr_asc_baseline)->Name("d_chr_then_asc/baseline")->Apply(fixed_iterations);

PAIRED_BENCHMARK_MAIN();
