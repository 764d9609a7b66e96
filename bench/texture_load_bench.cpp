// Loading 20 pictures of 700 x 560 through the asynchronous texture cache (until every
// completion is delivered) against decoding the same files with IMG_Load in a loop.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "bench_report.h"
#include "engine/engine.h"

namespace {

// The count sizes the generated set and scales the items processed, so items per second means
// pictures per second in every benchmark here.
constexpr int kPictures = 20;
constexpr int kWidth = 700;
constexpr int kHeight = 560;

// Pictures with gradients and some noise, so that they compress and decode like content.
const std::vector<std::string>& picturePaths() {
    // The lambda runs once, at the first call, and later calls return the same list. Each
    // benchmark calls this before its timed loop, so writing the files is never part of a
    // measurement.
    static const std::vector<std::string> paths = [] {
        char dir[] = "/tmp/embervale-load-bench-XXXXXX";
        const std::string folder = mkdtemp(dir) ? dir : "/tmp";
        std::vector<std::string> files;
        // A fixed seed gives the same pixels in every run, which keeps timings comparable.
        unsigned int seed = 12345;
        for (int n = 0; n < kPictures; ++n) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
            auto* pixels = static_cast<Uint8*>(surface->pixels);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // The generator runs on from picture to picture, so the noise differs between
                    // them. Unsigned overflow simply wraps.
                    seed = seed * 1103515245u + 12345u;
                    // The pitch is in bytes and may be larger than width * 4, so rows are stepped
                    // by it and not by the width.
                    Uint8* p = pixels + y * surface->pitch + x * 4;
                    // The cast wraps above 255: the last column of the last picture gives 233 +
                    // 133 = 366, stored as 110.
                    p[0] = static_cast<Uint8>(x / 3 + n * 7);
                    p[1] = static_cast<Uint8>(y / 3);
                    p[2] = static_cast<Uint8>((seed >> 16) & 0x1F);
                    p[3] = 255;
                }
            files.push_back(folder + "/picture" + std::to_string(n) + ".png");
            IMG_SavePNG(surface, files.back().c_str());
            SDL_FreeSurface(surface);
        }
        return files;
    }();
    return paths;
}

void BM_AsyncTextureCache(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    const auto& paths = picturePaths();
    engine::TextureCache cache;
    int delivered = 0;
    for (auto _ : state) {
        // The callbacks hold a reference to a local counter, which is sound because the loop below
        // does not end while a load is still pending.
        for (const std::string& path : paths)
            cache.addImageAsync(path,
                                [&delivered](engine::Texture2D* t) { delivered += t != nullptr; });
        // Completions are delivered by this thread's own calls, so it has to keep calling. The
        // count is read again before yielding so that the last delivery ends the wait at once.
        while (cache.pendingAsyncCount() > 0) {
            cache.processCompletions();
            if (cache.pendingAsyncCount() > 0)
                std::this_thread::yield();
        }
        // Emptying the cache is left out of the time, yet it must happen: otherwise the next round
        // could find its textures already loaded and measure lookups.
        state.PauseTiming();
        cache.removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    // The counter is divided by the iterations: 2000 deliveries in 100 rounds show as 20. A
    // smaller figure means that some loads gave a null texture.
    state.counters["delivered"] = benchmark::Counter(delivered, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kPictures);
}
// Wall-clock time is used because the CPU time of this thread would miss work done on other
// threads.
BENCHMARK(BM_AsyncTextureCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SyncTextureCache(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    const auto& paths = picturePaths();
    engine::TextureCache cache;
    for (auto _ : state) {
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(cache.addImage(path));
        state.PauseTiming();
        cache.removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_SyncTextureCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImgLoadLoop(benchmark::State& state) {
    const auto& paths = picturePaths();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            SDL_Surface* surface = IMG_Load(path.c_str());
            benchmark::DoNotOptimize(surface);
            SDL_FreeSurface(surface);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ImgLoadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Both caches are paired with the plain decoding loop. The strings repeat the function names
    // that BENCHMARK registers, so renaming a benchmark means changing them here too.
    return bench::runWithRatios(
        argc, argv,
        {{"BM_AsyncTextureCache", "BM_ImgLoadLoop"}, {"BM_SyncTextureCache", "BM_ImgLoadLoop"}});
}
