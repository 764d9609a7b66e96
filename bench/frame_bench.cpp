// Cost of one director frame (scheduler, actions, drawing) of a scene of 200 sprites, with the
// offscreen and null backends, against the same 200 quads blended by a plain C++ loop into a
// buffer of the same size (the floor any software renderer works against), and against plain
// SDL calls on a software renderer, with the same positions, turns, scales and alphas frame by
// frame. The offscreen backend makes those very SDL calls, so the SDL figure only shows what
// the engine adds around them; the hand-written blend is the baseline.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The same pixels by hand: the picture's RGBA bytes, and every frame a cleared ARGB buffer of
// the window's size into which each sprite is blended source over, pixel by pixel: for each
// pixel of the sprite's bounding box the inverse of its turn and scale finds the picture's
// pixel (nearest), whose alpha times the sprite's alpha weighs it against what is there.
class HandBlendScene {
  public:
    HandBlendScene() : target_(static_cast<std::size_t>(kWidth) * kHeight) {
        SDL_Surface* loaded = IMG_Load(picturePath().c_str());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        picture_.resize(static_cast<std::size_t>(kPictureSize) * kPictureSize * 4);
        for (int y = 0; y < kPictureSize; ++y)
            std::memcpy(picture_.data() + static_cast<std::size_t>(y) * kPictureSize * 4,
                        static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(kPictureSize) * 4);
        SDL_FreeSurface(rgba);
    }

    void frame() {
        t_ += kFrame;
        std::fill(target_.begin(), target_.end(), 0xFF000000u);
        for (int i = 0; i < kSprites; ++i)
            blend(animatedAt(i, t_), placementOf(i).degrees);
        benchmark::DoNotOptimize(target_.data());
    }

  private:
    void blend(const Animated& now, float degrees) {
        const float radians = degrees * 3.14159265f / 180.f;
        // Picture coordinates step by (du, dv) along a row of the buffer: the turn undone
        // (clockwise on screen) and the scale divided out.
        const float du = std::cos(radians) / now.scale, dv = -std::sin(radians) / now.scale;
        const float half = kPictureSize * now.scale / 2.f;
        const float reach = half * (std::fabs(std::cos(radians)) + std::fabs(std::sin(radians)));
        const float centreX = now.x, centreY = kHeight - now.y;
        const int left = std::max(0, static_cast<int>(centreX - reach));
        const int right = std::min(kWidth - 1, static_cast<int>(centreX + reach));
        const int top = std::max(0, static_cast<int>(centreY - reach));
        const int bottom = std::min(kHeight - 1, static_cast<int>(centreY + reach));
        const unsigned alpha = now.alpha;
        for (int y = top; y <= bottom; ++y) {
            std::uint32_t* row = target_.data() + static_cast<std::size_t>(y) * kWidth;
            const float dx = static_cast<float>(left) + 0.5f - centreX;
            const float dy = static_cast<float>(y) + 0.5f - centreY;
            const float u0 = du * dx - dv * dy + kPictureSize / 2.f;
            const float v0 = dv * dx + du * dy + kPictureSize / 2.f;
            // The stretch of the row that falls inside the picture, so the loop tests nothing.
            float first = 0.f, last = static_cast<float>(right - left);
            if (!clipSpan(u0, du, first, last) || !clipSpan(v0, dv, first, last))
                continue;
            const int from = static_cast<int>(std::ceil(first));
            const int to = static_cast<int>(std::floor(last));
            // 16.16 fixed point steps along the row.
            const auto fixed = [](float value) {
                return static_cast<std::int32_t>(value * 65536.f);
            };
            std::int32_t u = fixed(u0 + du * static_cast<float>(from));
            std::int32_t v = fixed(v0 + dv * static_cast<float>(from));
            const std::int32_t stepU = fixed(du), stepV = fixed(dv);
            for (int k = from; k <= to; ++k, u += stepU, v += stepV) {
                const int pu = std::clamp(u >> 16, 0, kPictureSize - 1);
                const int pv = std::clamp(v >> 16, 0, kPictureSize - 1);
                const std::uint8_t* p =
                    picture_.data() + (static_cast<std::size_t>(pv) * kPictureSize + pu) * 4;
                row[left + k] = over(p, alpha, row[left + k]);
            }
        }
    }

    // Narrows [first, last] to the steps k at which start + step * k lies in [0, kPictureSize);
    // false when none does.
    static bool clipSpan(float start, float step, float& first, float& last) {
        const float edge = static_cast<float>(kPictureSize) - 1e-3f;
        if (std::fabs(step) < 1e-6f)
            return start >= 0.f && start < edge;
        float a = (0.f - start) / step, b = (edge - start) / step;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, a);
        last = std::min(last, b);
        return first <= last;
    }

    // Source over, 8 bits per channel: the picture's pixel weighed by its alpha times the
    // sprite's, what lies under it by the rest.
    static std::uint32_t over(const std::uint8_t* p, unsigned spriteAlpha, std::uint32_t under) {
        const unsigned a = p[3] * spriteAlpha / 255u;
        if (a == 255u)
            return 0xFF000000u | (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
        const auto mix = [a](unsigned source, unsigned dest) {
            return (source * a + dest * (255u - a)) / 255u;
        };
        return 0xFF000000u | (mix(p[0], (under >> 16) & 0xFF) << 16) |
               (mix(p[1], (under >> 8) & 0xFF) << 8) | mix(p[2], under & 0xFF);
    }

    std::vector<std::uint32_t> target_;
    std::vector<std::uint8_t> picture_;
    float t_ = 0.f;
};

void BM_HandBlendFrame(benchmark::State& state) {
    HandBlendScene scene;
    for (auto _ : state)
        scene.frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_HandBlendFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSdlFrame(benchmark::State& state) {
    PlainSdlScene scene;
    for (auto _ : state)
        scene.frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMicrosecond);

// The frames in turn in every iteration, so that a busy machine slows them alike: the counters
// give each one's mean and the ratios of the director's frame to the hand-written blend (the
// baseline) and to the plain SDL calls (what the engine adds around them).
void BM_DirectorSideBySide(benchmark::State& state) {
    DirectorScene director("offscreen");
    HandBlendScene hand;
    PlainSdlScene plain;
    using Clock = std::chrono::steady_clock;
    Clock::duration directorTime{}, handTime{}, plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        director.frame();
        const auto afterDirector = Clock::now();
        hand.frame();
        const auto afterHand = Clock::now();
        plain.frame();
        plainTime += Clock::now() - afterHand;
        handTime += afterHand - afterDirector;
        directorTime += afterDirector - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const auto perFrameUs = [frames](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / frames;
    };
    state.counters["director_us"] = perFrameUs(directorTime);
    state.counters["hand_us"] = perFrameUs(handTime);
    state.counters["plain_us"] = perFrameUs(plainTime);
}
BENCHMARK(BM_DirectorSideBySide)->Unit(benchmark::kMicrosecond);

void printSummary(const bench::RatioReporter& reporter) {
    const std::string pair = "BM_DirectorSideBySide";
    const double director = reporter.counter(pair, "director_us");
    const double hand = reporter.counter(pair, "hand_us");
    const double plain = reporter.counter(pair, "plain_us");
    if (hand <= 0.0 || plain <= 0.0)
        return;
    std::printf("frame: %.1f us director vs %.1f us hand-written blend side by side, ratio %.3f\n",
                director, hand, director / hand);
    std::printf("frame: %.1f us plain SDL calls, director / SDL %.3f\n", plain, director / plain);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_DirectorFrameOffscreen", "BM_HandBlendFrame"},
                                 {"BM_DirectorFrameOffscreen", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameNull", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameOffscreen", "BM_DirectorFrameNull"}},
                                printSummary);
}
