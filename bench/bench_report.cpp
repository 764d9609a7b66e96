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

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        nanos_[run.run_name.function_name] = toNanos(run.GetAdjustedRealTime(), run.time_unit);
    }
}

double RatioReporter::nanosPerIteration(const std::string& name) const {
    auto it = nanos_.find(name);
    return it == nanos_.end() ? 0.0 : it->second;
}

void RatioReporter::printRatios(
    const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [numerator, denominator] : pairs) {
        const double top = nanosPerIteration(numerator), bottom = nanosPerIteration(denominator);
        if (top <= 0.0 || bottom <= 0.0)
            continue;
        std::printf("ratio %s / %s = %.3g\n", numerator.c_str(), denominator.c_str(), top / bottom);
    }
}

int runWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(ratios);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
