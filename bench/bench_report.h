#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Prints the usual console table and remembers the real time per iteration (and the user
// counters) of every run, so that a program can print ratios between its benchmarks
// afterwards. With repetitions the mean over them is kept rather than the last repetition.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Nanoseconds per iteration of the named benchmark; 0 when it did not run.
    double nanosPerIteration(const std::string& name) const;
    double millisPerIteration(const std::string& name) const {
        return nanosPerIteration(name) / 1e6;
    }
    // The value of a user counter of the named benchmark; 0 when it is not there.
    double counter(const std::string& name, const std::string& counterName) const;
    // Prints "numerator / denominator = ratio" for each pair that ran.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const;

  private:
    struct Figures {
        double nanos = 0.0;
        std::map<std::string, double> counters;
    };
    const Figures* figuresOf(const std::string& name) const;

    std::map<std::string, Figures> single_;
    std::map<std::string, Figures> means_;
};

// Runs the registered benchmarks with the command line, prints the ratios, then hands the
// reporter to `summary` (when given) for a program's own summary lines.
int runWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& ratios,
                  const std::function<void(const RatioReporter&)>& summary = {});

}  // namespace bench
