// Cost of one director frame (scheduler, actions, drawing) of a scene of 200 sprites, with the
// offscreen and null backends, against the same 200 textured quads drawn by plain SDL calls
// on a software renderer, with the same positions, turns, scales and alphas frame by frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "bench_report.h"
#include "engine/engine.h"
#include "sprite_scene.h"

namespace {

using namespace bench;

void BM_DirectorFrameOffscreen(benchmark::State& state) {
    DirectorScene scene("offscreen");
    for (auto _ : state)
        scene.frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DirectorFrameOffscreen)->Unit(benchmark::kMicrosecond);

void BM_DirectorFrameNull(benchmark::State& state) {
    DirectorScene scene("null");
    for (auto _ : state)
        scene.frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DirectorFrameNull)->Unit(benchmark::kMicrosecond);

// The same quads by hand: a software renderer on a surface, one RenderCopyEx per sprite with
// the sprite's size, turn and alpha of that frame, and the colour and alpha set per quad as a
// renderer must when quads differ.
class PlainSdlScene {
  public:
    PlainSdlScene()
        : target_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(target_)) {
        SDL_Surface* picture = IMG_Load(picturePath().c_str());
        texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
        SDL_FreeSurface(picture);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    ~PlainSdlScene() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    PlainSdlScene(const PlainSdlScene&) = delete;
    PlainSdlScene& operator=(const PlainSdlScene&) = delete;

    void frame() {
        t_ += kFrame;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < kSprites; ++i) {
            const Animated now = animatedAt(i, t_);
            const float side = kPictureSize * now.scale;
            const SDL_FRect destination{now.x - side / 2.f, kHeight - now.y - side / 2.f, side,
                                        side};
            SDL_SetTextureColorMod(texture_, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture_, now.alpha);
            SDL_RenderCopyExF(renderer_, texture_, nullptr, &destination, placementOf(i).degrees,
                              nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer_);
    }

  private:
    SDL_Surface* target_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    float t_ = 0.f;
};

void BM_PlainSdlFrame(benchmark::State& state) {
    PlainSdlScene scene;
    for (auto _ : state)
        scene.frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMicrosecond);

// Both frames in turn in every iteration, so that a busy machine slows both alike: the
// counters give each one's mean and their ratio.
void BM_DirectorVsPlainSdlSideBySide(benchmark::State& state) {
    DirectorScene director("offscreen");
    PlainSdlScene plain;
    using Clock = std::chrono::steady_clock;
    Clock::duration directorTime{}, plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        director.frame();
        const auto middle = Clock::now();
        plain.frame();
        plainTime += Clock::now() - middle;
        directorTime += middle - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const double directorUs = std::chrono::duration<double, std::micro>(directorTime).count();
    const double plainUs = std::chrono::duration<double, std::micro>(plainTime).count();
    state.counters["director_us"] = directorUs / frames;
    state.counters["plain_us"] = plainUs / frames;
    state.counters["ratio"] = plainUs > 0.0 ? directorUs / plainUs : 0.0;
}
BENCHMARK(BM_DirectorVsPlainSdlSideBySide)->Unit(benchmark::kMicrosecond);

void printSummary(const bench::RatioReporter& reporter) {
    const std::string pair = "BM_DirectorVsPlainSdlSideBySide";
    if (reporter.counter(pair, "plain_us") <= 0.0)
        return;
    std::printf("frame: %.1f us director vs %.1f us plain SDL side by side, ratio %.3f\n",
                reporter.counter(pair, "director_us"), reporter.counter(pair, "plain_us"),
                reporter.counter(pair, "ratio"));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_DirectorFrameOffscreen", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameNull", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameOffscreen", "BM_DirectorFrameNull"}},
                                printSummary);
}
