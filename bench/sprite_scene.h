#pragma once

// The 200-sprite scene the frame benchmarks draw: a grid of sprites of one picture, every
// third turned, ten of them moving, scaling or fading for ever; and the same animations by
// hand for frames drawn without the director.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace bench {

constexpr int kSprites = 200;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPictureSize = 64;
constexpr float kFrame = 1.f / 60.f;

// The picture every sprite shows, written once to a temporary folder.
inline const std::string& picturePath() {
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
inline Placement placementOf(int i) {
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
inline float backAndForth(float t, float leg) {
    const float phase = std::fmod(t, 2.f * leg) / leg;
    return phase <= 1.f ? phase : 2.f - phase;
}

struct Animated {
    float x, y, scale;
    std::uint8_t alpha;
};
inline Animated animatedAt(int i, float t) {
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
        useBackend(backendName);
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

    // Draws with another backend from the next frame on (the textures go to it at its first
    // frame); returns it, null when it could not start.
    engine::RenderBackend* useBackend(const std::string& backendName) {
        auto backend = engine::createRenderBackend(backendName);
        if (!backend || !backend->init(director_->getWinSize(), 1.f, "bench"))
            backend.reset();
        engine::RenderBackend* made = backend.get();
        director_->setBackend(std::move(backend));
        return made;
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

}  // namespace bench
