#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Prints the usual console table and remembers the real time per iteration of every run,
// so that a program can print ratios between its benchmarks afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Nanoseconds per iteration of the named benchmark; 0 when it did not run.
    double nanosPerIteration(const std::string& name) const;
    // Prints "numerator / denominator = ratio" for each pair that ran.
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const;

  private:
    std::map<std::string, double> nanos_;
};

// Runs the registered benchmarks with the command line and prints the ratios.
int runWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& ratios);

}  // namespace bench
