// Frame times while the headless host plays the whole walkthrough, with the autosave on and off,
// side by side: each round plays it once off and once on, each play in a fresh process on a
// fresh data folder on /tmp. The autosave runs on the game's own time here (a frame is 1/60 s of
// it), so it saves as often as for a player walking through at that pace, not only the one or
// two times the real second the headless run takes would allow.
//
// A frame is the time from one frame's start to the next's, everything the host does in it
// (the script's step, the game, the autosave's hook); most frames of a headless run draw nothing
// and take microseconds, so the median is small and the worst frames tell. Printed per mode:
// the median, the 99th percentile and the worst frame over all rounds, with the frames over the
// 60 Hz budget; for autosave on also the worst autosave call on the main thread (what a save
// costs a frame when it gathers one), the saves handed to the save's thread per play, and the
// worst of the frames in which a save was gathered (with how many of them went over budget):
//   autosave walkthrough: off median X ms p99 X ms worst X ms (N over budget); on median X ms
//   p99 X ms worst X ms (N over budget), autosave call worst X ms, N saves a play, worst frame
//   with a save X ms (N of M over budget); budget 16.7 ms
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameApplicationFactory.h"
#include "GameRecover.h"
#include "PlatformBridge.h"
#include "host/core/Host.h"
#include "host/game/DesktopBridge.h"
#include "host/game/GameInvariants.h"
#include "host/game/GameScriptCommands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kRounds = 3;

struct PlayFigures {
    std::vector<double> frameMs;
    // The frames in which the autosave gathered a save and handed it over.
    std::vector<double> saveFrameMs;
    double worstAutosaveMs = 0.0;
    int saves = 0;
    bool passed = false;
};

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Plays the walkthrough in this process (a forked child) and writes the figures to `out`.
void playWalkthrough(bool autosave, int out) {
    char pattern[] = "/tmp/embervale-bench-autosave-XXXXXX";
    const char* data = ::mkdtemp(pattern);
    const std::string script =
        std::string(EMBERVALE_SOURCE_DIR) + "/tests/scripts/game/walkthrough.txt";
    const char* argv[] = {"embervale",          "--headless",   "--quiet",
                          "--script",           script.c_str(), "--data-dir",
                          data ? data : "/tmp", "--resources",  EMBERVALE_RESOURCES_DIR};
    PlayFigures figures;
    std::unique_ptr<DesktopBridge> bridge;
    std::unique_ptr<host::GameInvariants> invariants;
    Clock::time_point frameStart{};
    long frames = 0;
    bool savedInFrame = false;
    const int verdict = host::Host::main(
        static_cast<int>(std::size(argv)), argv, [] { return createGameApplication(); },
        [&](host::Host& host) {
            host::registerGameScriptCommands(host.scriptCommands());
            invariants = std::make_unique<host::GameInvariants>();
            invariants->registerCommands(host.scriptCommands());
            bridge = std::make_unique<DesktopBridge>();
            PlatformBridge::setCurrent(bridge.get());
            host.addFrameHook([&] {
                const Clock::time_point now = Clock::now();
                if (frames++ > 0) {
                    const double ms =
                        std::chrono::duration<double, std::milli>(now - frameStart).count();
                    figures.frameMs.push_back(ms);
                    if (savedInFrame)
                        figures.saveFrameMs.push_back(ms);
                }
                frameStart = now;
                savedInFrame = false;
            });
            if (!autosave)
                return;
            host.addFrameHook([&] {
                const Clock::time_point start = Clock::now();
                if (GameRecover* recover = GameRecover::existing()) {
                    const int before = recover->autosaveCount();
                    recover->autosave(static_cast<double>(frames) / 60.0);
                    savedInFrame = recover->autosaveCount() != before;
                }
                figures.worstAutosaveMs = std::max(figures.worstAutosaveMs, millisSince(start));
            });
        });
    PlatformBridge::setCurrent(nullptr);
    figures.saves = GameRecover::getRecover()->autosaveCount();
    std::error_code ignored;
    if (data)
        fs::remove_all(data, ignored);
    FILE* sink = ::fdopen(out, "w");
    std::fprintf(sink, "%d %d %.6f %zu %zu\n", verdict == 0 ? 1 : 0, figures.saves,
                 figures.worstAutosaveMs, figures.frameMs.size(), figures.saveFrameMs.size());
    for (double ms : figures.frameMs)
        std::fprintf(sink, "%.6f\n", ms);
    for (double ms : figures.saveFrameMs)
        std::fprintf(sink, "%.6f\n", ms);
    std::fclose(sink);
}

PlayFigures playInChild(bool autosave) {
    PlayFigures figures;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return figures;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        playWalkthrough(autosave, pipeEnds[1]);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    FILE* source = ::fdopen(pipeEnds[0], "r");
    int passed = 0;
    std::size_t count = 0, saveCount = 0;
    if (std::fscanf(source, "%d %d %lf %zu %zu", &passed, &figures.saves, &figures.worstAutosaveMs,
                    &count, &saveCount) == 5) {
        figures.passed = passed != 0;
        double ms = 0.0;
        while (figures.frameMs.size() < count && std::fscanf(source, "%lf", &ms) == 1)
            figures.frameMs.push_back(ms);
        while (figures.saveFrameMs.size() < saveCount && std::fscanf(source, "%lf", &ms) == 1)
            figures.saveFrameMs.push_back(ms);
    }
    std::fclose(source);
    int status = 0;
    ::waitpid(child, &status, 0);
    figures.passed = figures.passed && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                     figures.frameMs.size() == count && figures.saveFrameMs.size() == saveCount;
    return figures;
}

struct ModeFigures {
    std::vector<double> frameMs;
    std::vector<double> saveFrameMs;
    double worstAutosaveMs = 0.0;
    int saves = 0;
    bool passed = true;

    void add(const PlayFigures& play) {
        frameMs.insert(frameMs.end(), play.frameMs.begin(), play.frameMs.end());
        saveFrameMs.insert(saveFrameMs.end(), play.saveFrameMs.begin(), play.saveFrameMs.end());
        worstAutosaveMs = std::max(worstAutosaveMs, play.worstAutosaveMs);
        saves += play.saves;
        passed = passed && play.passed;
    }
    double median() { return percentile(0.5); }
    double percentile(double fraction) {
        if (frameMs.empty())
            return 0.0;
        const auto at = frameMs.begin() + static_cast<long>(fraction * (frameMs.size() - 1));
        std::nth_element(frameMs.begin(), at, frameMs.end());
        return *at;
    }
    static double worstOf(const std::vector<double>& ms) {
        return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    }
    static long overBudgetOf(const std::vector<double>& ms) {
        return std::count_if(ms.begin(), ms.end(), [](double one) { return one > kFrameBudgetMs; });
    }
    double worst() const { return worstOf(frameMs); }
    long overBudget() const { return overBudgetOf(frameMs); }
};

void BM_WalkthroughFramesAutosaveOnOff(benchmark::State& state) {
    ModeFigures off, on;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            off.add(playInChild(false));
            on.add(playInChild(true));
        }
    }
    if (!off.passed || !on.passed) {
        state.SkipWithError("the headless walkthrough failed (run it for its output)");
        return;
    }
    const double offMedian = off.median(), onMedian = on.median();
    const double off99 = off.percentile(0.99), on99 = on.percentile(0.99);
    state.counters["off_median_ms"] = offMedian;
    state.counters["off_worst_ms"] = off.worst();
    state.counters["on_median_ms"] = onMedian;
    state.counters["on_worst_ms"] = on.worst();
    state.counters["autosave_call_worst_ms"] = on.worstAutosaveMs;
    state.counters["saves"] = on.saves / kRounds;
    state.counters["save_frame_worst_ms"] = ModeFigures::worstOf(on.saveFrameMs);
    std::printf(
        "autosave walkthrough: off median %.3f ms p99 %.3f ms worst %.3f ms (%ld over budget); "
        "on median %.3f ms p99 %.3f ms worst %.3f ms (%ld over budget), autosave call worst "
        "%.3f ms, %d saves a play, worst frame with a save %.3f ms (%ld of %zu over budget); "
        "budget %.1f ms\n",
        offMedian, off99, off.worst(), off.overBudget(), onMedian, on99, on.worst(),
        on.overBudget(), on.worstAutosaveMs, on.saves / kRounds,
        ModeFigures::worstOf(on.saveFrameMs), ModeFigures::overBudgetOf(on.saveFrameMs),
        on.saveFrameMs.size(), kFrameBudgetMs);
}
BENCHMARK(BM_WalkthroughFramesAutosaveOnOff)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
