// Launch to the first playable window, headless: the game's application object started with
// the null renderer and a virtual clock, frames of 1/60 s run until the start window of a new
// game is on screen (the window files read and parsed, the pictures near the first window
// preloaded on the loader threads, the scene built). The game's singletons live for the
// process, so every launch runs in a process of its own: the program runs itself with
// --launch-once per repetition and times that child's report. Beside it, in the same repetition:
// the same pictures decoded with IMG_Load by one thread per core (the all-core decode), the
// physical limit of decoding them on this machine, and one thread reading the window files and
// decoding the pictures alone.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameScene.h"
#include "PictureResidency.h"
#include "bench_report.h"
#include "engine/engine.h"
#include "headless_game.h"

namespace {

constexpr const char* kLaunchOnceFlag = "--launch-once";
constexpr const char* kResultPrefix = "launch-result";
constexpr int kPlayableWindTag = 1000003;
// A launch that has not reached the window after this much virtual or real time has failed.
constexpr int kFrameLimit = 60 * 600;
constexpr auto kRealTimeLimit = std::chrono::seconds(60);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Counts the preloads that gave up on textures still outstanding, so a launch whose loader
// was cut short by the virtual deadline shows in the figures.
class IgnoredLoadCounter : public engine::LogSink {
  public:
    IgnoredLoadCounter() { engine::Log::addSink(this); }
    ~IgnoredLoadCounter() override { engine::Log::removeSink(this); }
    void write(const std::string& line) override {
        ignored_ += line.find("timeToIgnoreTheRestImage") != std::string::npos;
    }
    int ignored() const { return ignored_; }

  private:
    int ignored_ = 0;
};

struct LaunchResult {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    int frames = 0;
    int backgroundsCached = 0;
    int backgrounds = 0;
    int ignoredLoads = 0;
};

// Whether the game has put its playable window up. The game director is only asked once a game
// scene runs, so the check itself builds nothing while the launch screen is still up.
bool playableWindowShown() {
    if (!dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()))
        return false;
    return GameDirector::getDirector()->getCurrentBaseGameWindTag() == kPlayableWindTag;
}

int countCachedBackgrounds(const std::vector<std::string>& backgrounds) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    int cached = 0;
    for (const std::string& name : backgrounds)
        cached += cache->textureForKey(name) != nullptr;
    return cached;
}

// One launch in this process; prints its result line and returns the exit status.
int launchOnce() {
    HeadlessGame game(EMBERVALE_RESOURCES_DIR);
    if (!game.ready()) {
        std::fprintf(stderr, "launch_bench: the headless engine could not be set up\n");
        return 1;
    }
    IgnoredLoadCounter ignoredLoads;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();

    std::unique_ptr<engine::Application> application = createGameApplication();
    if (!application->run()) {
        std::fprintf(stderr, "launch_bench: the application did not finish launching\n");
        return 1;
    }
    LaunchResult result;
    while (!playableWindowShown() && result.frames < kFrameLimit &&
           std::chrono::steady_clock::now() - wallStart < kRealTimeLimit) {
        game.runFrame();
        ++result.frames;
    }

    const double cpuEnd = processCpuSeconds();
    const auto wallEnd = std::chrono::steady_clock::now();
    if (!playableWindowShown()) {
        std::fprintf(stderr, "launch_bench: window %d not shown after %d frames\n",
                     kPlayableWindTag, result.frames);
        return 1;
    }
    result.wallMs = std::chrono::duration<double, std::milli>(wallEnd - wallStart).count();
    result.cpuMs = (cpuEnd - cpuStart) * 1e3;
    const std::vector<std::string> backgrounds = PictureResidency::picturesForLaunch();
    result.backgrounds = static_cast<int>(backgrounds.size());
    result.backgroundsCached = countCachedBackgrounds(backgrounds);
    result.ignoredLoads = ignoredLoads.ignored();
    std::printf("%s %.6f %.6f %d %d %d %d\n", kResultPrefix, result.wallMs, result.cpuMs,
                result.frames, result.backgroundsCached, result.backgrounds, result.ignoredLoads);
    std::fflush(stdout);
    // The scenes go before the application that built them.
    engine::Director::getInstance()->reset();
    application.reset();
    return 0;
}

// This program's own file, quoted for the shell; empty when it cannot be quoted safely.
std::string quotedSelfPath() {
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || self.empty() || self.find('\'') != std::string::npos)
        return {};
    return "'" + self + "'";
}

// Runs this program again with the launch flag and reads the child's result line.
bool launchInChild(LaunchResult& result, std::string& problem) {
    static const std::string self = quotedSelfPath();
    if (self.empty()) {
        problem = "cannot name this program to run it again";
        return false;
    }
    const std::string command = self + " " + kLaunchOnceFlag;
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) {
        problem = "cannot start the launch process";
        return false;
    }
    char line[512];
    bool parsed = false;
    const std::string prefix = std::string(kResultPrefix) + " ";
    while (std::fgets(line, sizeof line, child)) {
        if (std::strncmp(line, prefix.c_str(), prefix.size()) != 0)
            continue;
        parsed = std::sscanf(line + prefix.size(), "%lf %lf %d %d %d %d", &result.wallMs,
                             &result.cpuMs, &result.frames, &result.backgroundsCached,
                             &result.backgrounds, &result.ignoredLoads) == 6;
    }
    const int status = ::pclose(child);
    if (status != 0 || !parsed) {
        problem = "the launch process failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// The files a launch reads and decodes, named by the game's own window registry.
struct LaunchFiles {
    std::vector<std::string> windows;
    std::vector<std::string> pictures;  // those the launch decodes
    std::string problem;
};

LaunchFiles launchFiles() {
    LaunchFiles files;
    HeadlessGame game(EMBERVALE_RESOURCES_DIR);
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    for (const std::string& name : GameLayerFactory::getConfigFileNames())
        files.windows.push_back(fileUtils->fullPathForFilename("config/" + name));
    for (const std::string& name : PictureResidency::picturesForLaunch())
        files.pictures.push_back(fileUtils->fullPathForFilename(name));
    if (files.windows.size() != GameLayerFactory::getConfigFileNames().size() ||
        files.pictures.empty())
        files.problem = "the content gives no pictures for the launch";
    return files;
}

bool parseWindowFile(const std::string& path, Json::CharReaderBuilder& builder) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
}

bool decodePicture(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface)
        return false;
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
    return true;
}

// One thread per core takes the next picture until none is left: the wall time of decoding
// the launch's pictures with every core, as the launch's loaders could at best.
double decodeOnAllCoresMs(const std::vector<std::string>& pictures, unsigned cores, bool& ok) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // SDL_image sets its decoders up on first use; that must not race between the threads.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < cores; ++n)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < pictures.size(); i = next++)
                if (!decodePicture(pictures[i]))
                    failed = true;
        });
    for (std::thread& thread : threads)
        thread.join();
    ok = !failed;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What no launch can beat on this many cores: the decoding CPU spread evenly over them, or
// the one picture that takes longest, whichever is larger. Each picture is decoded alone on
// this thread and its CPU time taken.
struct PhysicalLimit {
    double cpuMs = 0.0;
    double longestMs = 0.0;
    double limitMs(unsigned cores) const {
        return std::max(cpuMs / static_cast<double>(cores), longestMs);
    }
};

PhysicalLimit measurePhysicalLimit(const std::vector<std::string>& pictures, bool& ok) {
    PhysicalLimit limit;
    ok = true;
    for (const std::string& path : pictures) {
        const double start = threadCpuMs();
        ok = decodePicture(path) && ok;
        const double spent = threadCpuMs() - start;
        limit.cpuMs += spent;
        limit.longestMs = std::max(limit.longestMs, spent);
    }
    return limit;
}

// The launch and its baselines in turn in every repetition, so a busy machine slows them
// alike: a whole launch in a process of its own (its wall time is the benchmark's time), then
// the same pictures decoded by one thread per core, then each of them decoded alone for the
// physical limit, then the window files parsed and the pictures decoded by one thread.
void BM_LaunchSideBySide(benchmark::State& state) {
    static const LaunchFiles files = launchFiles();
    if (!files.problem.empty()) {
        state.SkipWithError(files.problem.c_str());
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    Json::CharReaderBuilder builder;
    for (auto _ : state) {
        LaunchResult result;
        std::string problem;
        if (!launchInChild(result, problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
        bool decodedAll = false, decodedAlone = false;
        const double allCoresMs = decodeOnAllCoresMs(files.pictures, cores, decodedAll);
        const PhysicalLimit limit = measurePhysicalLimit(files.pictures, decodedAlone);
        const auto aloneStart = std::chrono::steady_clock::now();
        bool readAlone = true;
        for (const std::string& path : files.windows)
            readAlone = parseWindowFile(path, builder) && readAlone;
        for (const std::string& path : files.pictures)
            readAlone = decodePicture(path) && readAlone;
        const double aloneMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - aloneStart)
                .count();
        if (!decodedAll || !decodedAlone || !readAlone) {
            state.SkipWithError("a window file or a background could not be read");
            break;
        }
        state.SetIterationTime(result.wallMs / 1e3);
        state.counters["cpu_ms"] = result.cpuMs;
        state.counters["frames"] = result.frames;
        state.counters["bg_cached"] = result.backgroundsCached;
        state.counters["bg_total"] = result.backgrounds;
        state.counters["ignored_loads"] = result.ignoredLoads;
        state.counters["all_cores_ms"] = allCoresMs;
        state.counters["decode_cpu_ms"] = limit.cpuMs;
        state.counters["longest_ms"] = limit.longestMs;
        state.counters["limit_ms"] = limit.limitMs(cores);
        state.counters["alone_ms"] = aloneMs;
        state.counters["cores"] = cores;
    }
}
BENCHMARK(BM_LaunchSideBySide)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMillisecond);

void printSummary(const bench::RatioReporter& reporter) {
    const std::string launch = "BM_LaunchSideBySide";
    const double wall = reporter.millisPerIteration(launch);
    const double allCores = reporter.counter(launch, "all_cores_ms");
    const double limit = reporter.counter(launch, "limit_ms");
    if (wall <= 0.0 || allCores <= 0.0 || limit <= 0.0) {
        std::printf("launch: not measured (see the errors above)\n");
        return;
    }
    std::printf(
        "launch: %.1f ms wall (%.1f ms CPU, %.0f frames) to window %d vs %.1f ms decoding the "
        "same pictures on %.0f threads, ratio %.2f\n",
        wall, reporter.counter(launch, "cpu_ms"), reporter.counter(launch, "frames"),
        kPlayableWindTag, allCores, reporter.counter(launch, "cores"), wall / allCores);
    std::printf(
        "launch: physical limit %.1f ms (decoding CPU %.1f ms / %.0f cores, longest picture "
        "%.1f ms), ratio %.2f\n",
        limit, reporter.counter(launch, "decode_cpu_ms"), reporter.counter(launch, "cores"),
        reporter.counter(launch, "longest_ms"), wall / limit);
    std::printf(
        "launch: CPU beyond decoding %.1f ms; one thread reading and decoding alone %.1f ms\n",
        reporter.counter(launch, "cpu_ms") - reporter.counter(launch, "decode_cpu_ms"),
        reporter.counter(launch, "alone_ms"));
    std::printf("launch: %.1f of its %.0f pictures cached on arrival, %.1f preloads cut short\n",
                reporter.counter(launch, "bg_cached"), reporter.counter(launch, "bg_total"),
                reporter.counter(launch, "ignored_loads"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kLaunchOnceFlag) == 0)
        return launchOnce();
    return bench::runWithRatios(argc, argv, {}, printSummary);
}
