// The story explorer's speed: `embervale --explore` run as its own process (it forks hundreds of
// game processes) on the shipped content, with one process and with one per core. The shipped
// game is larger than a benchmark run can finish, so each run stops at a fixed number of states
// (EMBERVALE_EXPLORE_STATE_LIMIT); the figures are states, actions tried, saves resumed and
// states per second of wall time, read from the run's report.json.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kStateLimit = 150;

Json::Value runExplorer(int jobs, double& seconds) {
    const fs::path out = fs::temp_directory_path() / ("explorer-bench-" + std::to_string(jobs));
    fs::remove_all(out);
    const std::string command = "EMBERVALE_EXPLORE_STATE_LIMIT=" + std::to_string(kStateLimit) +
                                " '" EMBERVALE_BINARY "' --explore --resources '" +
                                std::string(EMBERVALE_RESOURCES_DIR) + "' --out '" + out.string() +
                                "' --jobs " + std::to_string(jobs) + " > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Json::Value report;
    std::ifstream in(out / "report.json");
    Json::CharReaderBuilder builder;
    std::string errors;
    if (status == -1 || !Json::parseFromStream(builder, in, &report, &errors))
        report = Json::Value();
    fs::remove_all(out);
    return report;
}

void BM_ExploreShippedGame(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    Json::Value report;
    for (auto _ : state) {
        double seconds = 0;
        report = runExplorer(jobs, seconds);
        state.SetIterationTime(seconds);
        if (report.isNull()) {
            state.SkipWithError("the explorer wrote no report");
            return;
        }
        state.counters["states"] = report["states"].asDouble();
        state.counters["actions"] = report["actionsTried"].asDouble();
        state.counters["resumes"] = report["resumesChecked"].asDouble();
        state.counters["states_per_s"] = report["states"].asDouble() / seconds;
    }
}

}  // namespace

BENCHMARK(BM_ExploreShippedGame)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
