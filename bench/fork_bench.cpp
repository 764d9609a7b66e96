// Forking a process that holds every picture of the shipped content, as the explorer's game
// processes do for each action they try: with the pictures decoded, and with their sizes only
// (what the explorer's null renderer needs). A fork copies the page tables of all the memory,
// so it costs in proportion to what the process holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

// Every picture of the content, loaded into `cache`.
void loadShippedPictures(engine::TextureCache& cache) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(EMBERVALE_RESOURCES_DIR, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".png")
            cache.addImage(it->path().string());
    }
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_ForkExitWait(benchmark::State& state) {
    const bool sizesOnly = state.range(0) != 0;
    auto cache = std::make_unique<engine::TextureCache>();
    cache->setSizesOnly(sizesOnly);
    loadShippedPictures(*cache);
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    state.SetLabel(sizesOnly ? "sizes only" : "decoded");
    state.counters["pictures"] = static_cast<double>(cache->cachedCount());
    state.counters["resident_MB"] = residentMegabytes();
    cache.reset();
    engine::AutoreleasePool::instance().drain();
    // The pixels go back to the system, so the next run starts from the same memory.
    ::malloc_trim(0);
}
BENCHMARK(BM_ForkExitWait)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
