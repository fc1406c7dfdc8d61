// The benchmark programs' shared main: the usual console report, then one
// "ratio to target" line a run, by the program's own rule.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A run's ratio against its target; no value prints no line for the run.
using RatioRule = std::function<std::optional<double>(const benchmark::BenchmarkReporter::Run& run)>;

// Prints each result's ratio against its target after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(RatioRule rule) : rule_(std::move(rule)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::optional<double> ratio = rule_(r);
            if (ratio) GetOutputStream() << "  ratio to target " << r.benchmark_name() << ": " << *ratio << "\n";
        }
    }

private:
    RatioRule rule_;
};

// Runs the benchmarks the command line selects, reporting through rule.
inline int RunWithRatios(int argc, char** argv, RatioRule rule) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(rule));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
