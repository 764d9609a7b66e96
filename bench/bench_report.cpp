/*
 * Collects timing figures while Google Benchmark reports its runs, then prints ratios between
 * benchmarks. runWithRatios drives it: the runs pass through ReportRuns, which fills two maps, and
 * only afterwards do the lookups read them. A lookup that finds nothing gives 0, which printRatios
 * takes as a reason to leave the pair out.
 */
#include "bench_report.h"

#include <cstdio>

namespace bench {

namespace {

double toNanos(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kSecond:
            return value * 1e9;
        case benchmark::kMillisecond:
            return value * 1e6;
        case benchmark::kMicrosecond:
            return value * 1e3;
        default:
            return value;
    }
}

}  // namespace

// Entries are keyed by the bare function name, so a suffix such as "/real_time" doesn't matter,
// but runs differing only in arguments overwrite each other.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // Other aggregates, such as the median or standard deviation, are dropped below.
        const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
        if (run.run_type != Run::RT_Iteration && !mean)
            continue;
        Figures figures;
        // The adjusted time is in the benchmark's own unit, so 2.5 ms becomes 2.5e6 and benchmarks
        // with different units can be divided.
        figures.nanos = toNanos(run.GetAdjustedRealTime(), run.time_unit);
        for (const auto& [counterName, value] : run.counters)
            figures.counters[counterName] = value.value;
        (mean ? means_ : single_)[run.run_name.function_name] = std::move(figures);
    }
}

// The mean wins over the last single repetition; the pointer refers into the maps.
const RatioReporter::Figures* RatioReporter::figuresOf(const std::string& name) const {
    if (auto it = means_.find(name); it != means_.end())
        return &it->second;
    if (auto it = single_.find(name); it != single_.end())
        return &it->second;
    return nullptr;
}

double RatioReporter::nanosPerIteration(const std::string& name) const {
    const Figures* figures = figuresOf(name);
    return figures ? figures->nanos : 0.0;
}

double RatioReporter::counter(const std::string& name, const std::string& counterName) const {
    const Figures* figures = figuresOf(name);
    if (!figures)
        return 0.0;
    auto it = figures->counters.find(counterName);
    return it == figures->counters.end() ? 0.0 : it->second;
}

void RatioReporter::printRatios(
    const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [numerator, denominator] : pairs) {
        const double top = nanosPerIteration(numerator), bottom = nanosPerIteration(denominator);
        // Also keeps the division below from dividing by zero; 120 ms over 30 ms prints 4.
        if (top <= 0.0 || bottom <= 0.0)
            continue;
        std::printf("ratio %s / %s = %.3g\n", numerator.c_str(), denominator.c_str(), top / bottom);
    }
}

int runWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& ratios,
                  const std::function<void(const RatioReporter&)>& summary) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so a leftover argument ends the program before
    // anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    if (summary)
        summary(reporter);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
