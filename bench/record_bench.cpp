// What recording a session costs the host: a frame without input and a touch, each with and
// without a recorder attached, on the null renderer and virtual time, with the allocations
// made per iteration counted (a frame without input must make none for the recorder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench_report.h"
#include "engine/engine.h"
#include "host/core/HostLoop.h"
#include "host/core/KeyHandlerRegistry.h"
#include "host/session/Recorder.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the program is counted, so a benchmark can report its own per iteration.
// All out of line: inlined, the compiler would pair malloc() with operator delete.
__attribute__((noinline)) void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* memory) noexcept {
    std::free(memory);
}
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

namespace fs = std::filesystem;

// An application showing one empty scene: the host's own cost stands out.
class EmptyApplication : public engine::Application {
  public:
    bool didFinishLaunching() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

// A host loop over the empty application, optionally recording into a temporary file.
class RecordedLoop {
  public:
    explicit RecordedLoop(bool recording) {
        engine::Log::setStderrEnabled(false);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setClock(&pacer_.clock());
        director->setWinSize(engine::Size(1024, 768));
        director->setBackend(engine::createRenderBackend("null"));
        application_.run();
        if (recording) {
            path_ = (fs::temp_directory_path() /
                     ("embervale-record-bench-" + std::to_string(::getpid()) + ".txt"))
                        .string();
            std::string error;
            recorder_.open(path_, {engine::Size(1024, 768), "bench", ""}, error);
            loop_.setRecorder(&recorder_);
            // Past the first touch the recorder no longer looks for the launch settling.
            loop_.injectTouch(engine::TouchPhase::Began, 0, engine::Vec2(1, 1));
            loop_.injectTouch(engine::TouchPhase::Ended, 0, engine::Vec2(1, 1));
        }
        loop_.runFrame();
    }
    ~RecordedLoop() {
        loop_.touches().cancelAll();
        engine::Director::getInstance()->reset();
        if (!path_.empty())
            fs::remove(path_);
    }
    host::HostLoop& loop() { return loop_; }

  private:
    host::VirtualFramePacer pacer_;
    EmptyApplication application_;
    host::KeyHandlerRegistry keys_;
    host::HostLoop loop_{application_, pacer_, keys_};
    host::Recorder recorder_{pacer_.clock(), engine::Size(1024, 768)};
    std::string path_;
};

void countAllocations(benchmark::State& state, long long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void frameWithoutInput(benchmark::State& state, bool recording) {
    RecordedLoop host(recording);
    const long long before = allocations.load();
    for (auto _ : state)
        host.loop().runFrame();
    countAllocations(state, before);
}

// A touch moving across the screen: one phase dispatched (and written) per iteration.
void touchMove(benchmark::State& state, bool recording) {
    RecordedLoop host(recording);
    host.loop().injectTouch(engine::TouchPhase::Began, 0, engine::Vec2(10, 10));
    float x = 10;
    const long long before = allocations.load();
    for (auto _ : state) {
        x = x > 1000 ? 10 : x + 1.5f;
        host.loop().injectTouch(engine::TouchPhase::Moved, 0, engine::Vec2(x, 300));
    }
    countAllocations(state, before);
}

void BM_FrameWithoutInput(benchmark::State& state) {
    frameWithoutInput(state, false);
}
void BM_FrameWithoutInputRecorded(benchmark::State& state) {
    frameWithoutInput(state, true);
}
void BM_TouchMove(benchmark::State& state) {
    touchMove(state, false);
}
void BM_TouchMoveRecorded(benchmark::State& state) {
    touchMove(state, true);
}

BENCHMARK(BM_FrameWithoutInput);
BENCHMARK(BM_FrameWithoutInputRecorded);
BENCHMARK(BM_TouchMove);
BENCHMARK(BM_TouchMoveRecorded);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_FrameWithoutInputRecorded", "BM_FrameWithoutInput"},
                                 {"BM_TouchMoveRecorded", "BM_TouchMove"}});
}
