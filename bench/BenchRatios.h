#pragma once

// Prints every benchmark's ratio to its reference after the usual report.
// A file names its pairs in place of BENCHMARK_MAIN():
//
//     CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_ReadCodec", "BM_ReadMemcpy"}, ...)
//
// or returns corvale_bench::RunWithRatios(argc, argv, {{...}, ...}) from its
// own main. A pair names a benchmark (a run name, with or without its
// arguments) and its reference: a subject run "BM_ReadCodec/200" is compared
// with "BM_ReadMemcpy/200" (the same arguments), or with the reference run
// without arguments when that is the only one. CPU time is compared, except
// for benchmarks that time themselves (their thread's CPU time, reported as
// manual time) and those timed in real time (UseRealTime: another process's
// work is part of theirs); with --benchmark_repetitions the median, otherwise
// the mean of the runs; a benchmark that adds a "min" statistic also has the
// ratio of its fastest repetitions printed. A pair may name a goal, the most
// the ratio may be ({"BM_ReadCodec", "BM_ReadMemcpy", 2.5}): a ratio over it
// is reported as such and fails the run. Run pinned to one core:
//     taskset -c 2 <bench> --benchmark_repetitions=5
// A benchmark whose subject produced nothing fails (Produced below) rather
// than print the figure of doing nothing, and the run then exits with 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvale_bench {

// Whether the subject produced what it is timed for; when it did not, the
// benchmark fails with what is missing instead of reporting a time.
inline bool Produced(benchmark::State& state, bool produced, const char* missing)
{
    if (!produced)
        state.SkipWithError(missing);
    return produced;
}

// The fastest of a benchmark's repetitions, its "min" statistic
// (->ComputeStatistics("min", corvale_bench::Fastest)): others' load on a
// shared machine only adds time.
inline double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

struct S_TRatioPair
{
    const char* subject;
    const char* reference;
    // The most the ratio may be; 0 for none.
    double goal = 0;
};

class C_TRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit C_TRatioReporter(std::initializer_list<S_TRatioPair> pairs)
        : m_pairs(pairs)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            // A benchmark timed in real time (its own timing, or the wait on
            // another process as part of the work) is compared in real time.
            const bool real = run.run_name.time_type == "manual_time" || run.run_name.time_type == "real_time";
            const double time = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = time;
                else if (run.aggregate_name == "min")
                    m_mins[name] = time;
            } else {
                m_runs[name].push_back(time);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios to the references (CPU time; manual or real time where a benchmark is timed so):\n");
        for (const S_TRatioPair& pair : m_pairs) {
            const std::string subject = pair.subject;
            // With --benchmark_report_aggregates_only only the medians arrive.
            for (const std::string& name : Names()) {
                if (name.compare(0, subject.size(), subject) != 0)
                    continue;
                const std::string rest = name.substr(subject.size());
                if (!rest.empty() && rest[0] != '/')
                    continue; // another benchmark sharing the prefix
                std::string reference = pair.reference + rest;
                if (m_runs.count(reference) == 0 && m_medians.count(reference) == 0)
                    reference = pair.reference;
                const double time = Time(name);
                const double referenceTime = Time(reference);
                if (time <= 0 || referenceTime <= 0)
                    continue;
                const double ratio = time / referenceTime;
                std::printf("  %-48s / %-40s = %7.2fx", name.c_str(), reference.c_str(), ratio);
                // A benchmark that reports its fastest repetition ("min") shows
                // that ratio too: others' load on a shared machine only adds time.
                const auto min = m_mins.find(name);
                const auto referenceMin = m_mins.find(reference);
                if (min != m_mins.end() && referenceMin != m_mins.end() && referenceMin->second > 0)
                    std::printf("  (fastest: %.2fx)", min->second / referenceMin->second);
                if (pair.goal > 0 && ratio > pair.goal) {
                    std::printf("  OVER ITS GOAL of %.2fx", pair.goal);
                    m_failed = true;
                }
                std::printf("\n");
            }
        }
        std::fflush(stdout);
    }

    // A benchmark failed (its subject produced nothing, or its setup broke),
    // or a ratio is over its goal.
    bool Failed() const { return m_failed; }

private:
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : m_runs)
            names.insert(entry.first);
        for (const auto& entry : m_medians)
            names.insert(entry.first);
        return names;
    }

    double Time(const std::string& name) const
    {
        const auto median = m_medians.find(name);
        if (median != m_medians.end())
            return median->second;
        const auto runs = m_runs.find(name);
        if (runs == m_runs.end() || runs->second.empty())
            return 0;
        double sum = 0;
        for (const double time : runs->second)
            sum += time;
        return sum / static_cast<double>(runs->second.size());
    }

    std::vector<S_TRatioPair> m_pairs;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_mins;
    std::map<std::string, std::vector<double>> m_runs;
    bool m_failed = false;
};

inline int RunWithRatios(int argc, char** argv, std::initializer_list<S_TRatioPair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    C_TRatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Failed())
        std::fprintf(stderr, "A benchmark failed: its subject produced nothing, or a ratio is over its goal.\n");
    return reporter.Failed() ? 1 : 0;
}

} // namespace corvale_bench

#define CORVALE_BENCHMARK_MAIN_WITH_RATIOS(...)                                                                        \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return corvale_bench::RunWithRatios(argc, argv, {__VA_ARGS__});                                                \
    }
