// Cost of one director frame (scheduler, actions, drawing) of a scene of 200 sprites, with the
// offscreen and null backends, against the same 200 textured quads drawn by plain SDL calls
// on a software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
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
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveTo::create(1.f, {at.x + 30.f, at.y}),
                                         engine::MoveTo::create(1.f, {at.x, at.y}))));
        } else if (i % 20 == 7) {
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1.f))));
        } else if (i % 20 == 13) {
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.7f, 60), engine::FadeTo::create(0.7f, 255))));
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

// The same quads by hand: a software renderer on a surface, one RenderCopyEx per sprite.
void BM_PlainSdlFrame(benchmark::State& state) {
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* picture = IMG_Load(picturePath().c_str());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    SDL_FreeSurface(picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kSprites; ++i) {
            const Placement at = placementOf(i);
            const SDL_FRect destination{
                at.x - kPictureSize / 2.f, kHeight - at.y - kPictureSize / 2.f,
                static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)};
            SDL_RenderCopyExF(renderer, texture, nullptr, &destination, at.degrees, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_DirectorFrameOffscreen", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameNull", "BM_PlainSdlFrame"},
                                 {"BM_DirectorFrameOffscreen", "BM_DirectorFrameNull"}});
}
