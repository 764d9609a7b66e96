// The story explorer's speed: `embervale --explore` run as its own process (it forks thousands of
// game processes) on the shipped content. With one process per core it explores the whole game;
// with one process it stops at a fixed number of window states (EMBERVALE_EXPLORE_STATE_LIMIT),
// which a whole run would take half an hour to pass. The figures are window states, worlds,
// actions tried, saves resumed and window states per second of wall time, read from the run's
// report.json.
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

// For the run on one process; 0 for no limit.
constexpr int kOneProcessStateLimit = 4000;

Json::Value runExplorer(int jobs, int stateLimit, double& seconds) {
    const fs::path out = fs::temp_directory_path() / ("explorer-bench-" + std::to_string(jobs));
    fs::remove_all(out);
    const std::string command = "EMBERVALE_EXPLORE_STATE_LIMIT=" + std::to_string(stateLimit) +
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
        report = runExplorer(jobs, jobs == 1 ? kOneProcessStateLimit : 0, seconds);
        state.SetIterationTime(seconds);
        if (report.isNull()) {
            state.SkipWithError("the explorer wrote no report");
            return;
        }
        state.counters["window_states"] = report["windowStates"].asDouble();
        state.counters["worlds"] = report["states"].asDouble();
        state.counters["actions"] = report["actionsTried"].asDouble();
        state.counters["resumes"] = report["resumesChecked"].asDouble();
        state.counters["states_per_s"] = report["windowStates"].asDouble() / seconds;
        state.counters["whole_game"] = report["clean"].asBool() ? 1 : 0;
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
