#pragma once

// Prints, after the usual table, each benchmark's time as a ratio to the time
// of its reference (the median of the repetitions when there are several).
// CPU time is compared; benchmarks that time themselves report their
// thread's CPU time as their (manual) time.
// Run pinned to one core: taskset -c 2 <bench> --benchmark_repetitions=5
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

class C_TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Pairs of (benchmark, reference) run names, as the table shows them.
    using T_Pairs = std::vector<std::pair<std::string, std::string>>;
    explicit C_TRatioReporter(T_Pairs pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool manual = run.run_name.time_type == "manual_time";
            const double time = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = time;
            } else {
                m_runs[name].push_back(time);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nratio to reference (goal in the benchmark's comment)\n");
        for (const auto& pair : m_pairs) {
            const double time = Time(pair.first);
            const double reference = Time(pair.second);
            if (time <= 0 || reference <= 0)
                continue;
            std::printf("  %-40s / %-40s = %7.2fx\n", pair.first.c_str(), pair.second.c_str(), time / reference);
        }
    }

private:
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

    T_Pairs m_pairs;
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_runs;
};

inline int RunWithRatios(int argc, char** argv, C_TRatioReporter::T_Pairs pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    C_TRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
