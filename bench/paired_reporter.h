// A console reporter that also prints, for every benchmark named
// "<work>/runtime" with a partner "<work>/baseline", the ratio of their
// times measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Times are gathered by name as the library hands over finished runs, and paired only in Finalize,
// because a baseline may run after its partner. Both overrides call the base class first, which
// keeps the usual console table.
class paired_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates such as mean or median are skipped; with repetitions, each run overwrites the
        // one before, so the last one counts.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %14s %14s %8s\n", "work", "runtime ns", "baseline ns", "ratio");
        for (const auto& [name, time] : times_) {
            const std::string suffix = "/runtime";
            // The length test comes first so that the subtraction cannot wrap around; compare
            // gives nonzero for a name with another ending, such as "idle_pass".
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix))
                continue;
            // "full_frame_build/runtime" has 24 characters; dropping 8 leaves "full_frame_build",
            // whose "/baseline" entry is looked up next.
            std::string work = name.substr(0, name.size() - suffix.size());
            auto baseline = times_.find(work + "/baseline");
            if (baseline == times_.end())
                continue;
            std::printf("%-40s %14.2f %14.2f %8.2f\n", work.c_str(), time, baseline->second,
                        time / baseline->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

#define PAIRED_BENCHMARK_MAIN()                                   \
    int main(int argc, char** argv)                               \
    {                                                             \
        benchmark::Initialize(&argc, argv);                       \
        paired_reporter reporter;                                 \
        benchmark::RunSpecifiedBenchmarks(&reporter);             \
        benchmark::Shutdown();                                    \
        return 0;                                                 \
    }
