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

namespace {

constexpr int kSprites = 200;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPictureSize = 64;
constexpr float kFrame = 1.f / 60.f;

// The picture every sprite shows, written once to a temporary folder.
const std::string& picturePath() {
    static const std::string path = [] {
        char dir[] = "/tmp/embervale-frame-bench-XXXXXX";
        const std::string folder = mkdtemp(dir) ? dir : "/tmp";
        const std::string file = folder + "/sprite.png";
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        auto* pixels = static_cast<Uint8*>(surface->pixels);
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x) {
                Uint8* p = pixels + y * surface->pitch + x * 4;
                p[0] = static_cast<Uint8>(x * 4), p[1] = static_cast<Uint8>(y * 4), p[2] = 128;
                p[3] = (x + y) % 16 < 12 ? 255 : 128;
            }
        IMG_SavePNG(surface, file.c_str());
        SDL_FreeSurface(surface);
        return file;
    }();
    return path;
}

// Where sprite i stands and how it is turned: a grid over the window, every third turned.
struct Placement {
    float x, y, degrees;
};
Placement placementOf(int i) {
    const int columns = 20;
    return {40.f + static_cast<float>(i % columns) * 48.f,
            60.f + static_cast<float>(i / columns) * 66.f, i % 3 == 0 ? 30.f : 0.f};
}

// The animations of the scene, and the same by hand for the plain SDL frame: every twentieth
// sprite moves 30 points right and back (1 s each way), the ones 7 after scale to 1.3 and back
// (0.5 s each way), the ones 13 after fade to 60 and back (0.7 s each way).
constexpr float kMoveBy = 30.f, kMoveSeconds = 1.f;
constexpr float kScaleTo = 1.3f, kScaleSeconds = 0.5f;
constexpr std::uint8_t kFadeTo = 60;
constexpr float kFadeSeconds = 0.7f;

// 0 -> 1 -> 0 over two legs of `leg` seconds, at time t.
float backAndForth(float t, float leg) {
    const float phase = std::fmod(t, 2.f * leg) / leg;
    return phase <= 1.f ? phase : 2.f - phase;
}

struct Animated {
    float x, y, scale;
    std::uint8_t alpha;
};
Animated animatedAt(int i, float t) {
    const Placement at = placementOf(i);
    Animated state{at.x, at.y, 1.f, 255};
    if (i % 20 == 0)
        state.x += kMoveBy * backAndForth(t, kMoveSeconds);
    else if (i % 20 == 7)
        state.scale += (kScaleTo - 1.f) * backAndForth(t, kScaleSeconds);
    else if (i % 20 == 13)
        state.alpha = static_cast<std::uint8_t>(
            std::lround(255.f - (255.f - kFadeTo) * backAndForth(t, kFadeSeconds)));
    return state;
}

// A director running a scene of kSprites sprites, ten of which move, scale or fade for ever.
class DirectorScene {
  public:
    explicit DirectorScene(const std::string& backendName) {
        engine::Log::setStderrEnabled(false);
        director_->reset();
        director_->setClock(&clock_);
        director_->setWinSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        auto backend = engine::createRenderBackend(backendName);
        backend->init(director_->getWinSize(), 1.f, "bench");
        director_->setBackend(std::move(backend));
        auto* scene = engine::Scene::create();
        for (int i = 0; i < kSprites; ++i)
            scene->addChild(makeSprite(i));
        director_->runWithScene(scene);
    }
    ~DirectorScene() { director_->reset(); }

    void frame() {
        clock_.advance(kFrame);
        director_->drawFrame(kFrame);
    }

  private:
    static engine::Sprite* makeSprite(int i) {
        auto* sprite = engine::Sprite::create(picturePath());
        const Placement at = placementOf(i);
        sprite->setPosition(at.x, at.y);
        sprite->setRotation(at.degrees);
        if (i % 20 == 0) {
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveTo::create(kMoveSeconds, {at.x + kMoveBy, at.y}),
                engine::MoveTo::create(kMoveSeconds, {at.x, at.y}))));
        } else if (i % 20 == 7) {
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::ScaleTo::create(kScaleSeconds, kScaleTo),
                                         engine::ScaleTo::create(kScaleSeconds, 1.f))));
        } else if (i % 20 == 13) {
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeTo::create(kFadeSeconds, kFadeTo),
                                         engine::FadeTo::create(kFadeSeconds, 255))));
        }
        return sprite;
    }

    engine::Director* director_ = engine::Director::getInstance();
    engine::VirtualClock clock_;
};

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
