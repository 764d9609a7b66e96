// The build's asset step on the shipped manifest: every picture drawn from its SVG (on one
// thread and on every core), and the run that finds everything up to date, which is what a
// build without a changed source pays.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "asset_generator.h"
#include "bench_report.h"

namespace {

const std::string& outputDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/embervale-asset-bench-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp/embervale-asset-bench");
    }();
    return dir;
}

void generate(benchmark::State& state, bool force, unsigned threads) {
    assetgen::GenerationOptions options;
    options.force = force;
    options.threads = threads;
    assetgen::AssetGenerator generator(options);
    int written = 0;
    for (auto _ : state) {
        const assetgen::GenerationReport report = generator.run(EMBERVALE_MANIFEST, outputDir());
        if (!report.ok()) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        written = report.written;
    }
    state.counters["written"] = written;
}

void BM_DrawEverythingOneThread(benchmark::State& state) {
    generate(state, true, 1);
}

void BM_DrawEverythingEveryCore(benchmark::State& state) {
    generate(state, true, 0);
}

void BM_NothingChanged(benchmark::State& state) {
    generate(state, false, 0);
}

}  // namespace

BENCHMARK(BM_DrawEverythingOneThread)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DrawEverythingEveryCore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NothingChanged)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int result = bench::runWithRatios(
        argc, argv, {{"BM_DrawEverythingOneThread", "BM_DrawEverythingEveryCore"}});
    std::error_code ignored;
    std::filesystem::remove_all(outputDir(), ignored);
    return result;
}
