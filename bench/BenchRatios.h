#pragma once

// Prints every benchmark's ratio to its reference after the usual report.
// A file names its pairs (name prefixes) in place of BENCHMARK_MAIN():
//
//     CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_ReadCodec", "BM_ReadMemcpy"}, ...)
//
// A subject run "BM_ReadCodec/200" is compared with "BM_ReadMemcpy/200" (the
// same arguments), or with the reference run without arguments when that is
// the only one. CPU time is used; with --benchmark_repetitions the median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace corvale_bench
{

struct S_TRatioPair
{
    const char* subject;
    const char* reference;
};

class C_TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_cpu[name] = run.GetAdjustedCPUTime();
                    m_median[name] = true;
                }
            } else if (!m_median[name]) {
                m_cpu[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void PrintRatios(std::initializer_list<S_TRatioPair> pairs) const
    {
        std::printf("\nRatios to the references (CPU time):\n");
        for (const S_TRatioPair& pair : pairs) {
            const std::string subject = pair.subject;
            for (const auto& entry : m_cpu) {
                if (entry.first.compare(0, subject.size(), subject) != 0)
                    continue;
                const std::string rest = entry.first.substr(subject.size());
                if (!rest.empty() && rest[0] != '/')
                    continue; // another benchmark sharing the prefix
                auto reference = m_cpu.find(pair.reference + rest);
                if (reference == m_cpu.end())
                    reference = m_cpu.find(pair.reference);
                if (reference == m_cpu.end() || reference->second <= 0)
                    continue;
                std::printf("  %-48s / %-40s = %6.2fx\n", entry.first.c_str(), reference->first.c_str(),
                            entry.second / reference->second);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_cpu;
    std::map<std::string, bool> m_median;
};

inline int RunWithRatios(int argc, char** argv, std::initializer_list<S_TRatioPair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    C_TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

} // namespace corvale_bench

#define CORVALE_BENCHMARK_MAIN_WITH_RATIOS(...)                                 \
    int main(int argc, char** argv)                                             \
    {                                                                           \
        return corvale_bench::RunWithRatios(argc, argv, {__VA_ARGS__});         \
    }
