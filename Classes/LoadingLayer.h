#pragma once

#include <string>

#include "KroLayer.h"
#include "TexturePreLoad.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

// What a loading screen prepares and where it goes when it is done.
enum LoadingIntent {
    Loading_Start = 0,        // the launch: all window backgrounds, then into the game
    Loading_Section = 1,      // the in-game clock screen for a section (needs a value)
    Loading_SectionPage = 2,  // destinations without a screen of their own in this game
    Loading_MainPage = 3,
    Loading_SeasonPage = 4,
};

// The screen shown while textures and sound effects load. The outer look is a full-screen
// picture (its bar is kept up to date but hidden); the inner look is a clock whose face fills
// as loading advances, with a sweeping needle and an animated caption. Loading starts 0.5 s
// after construction (the launch's backgrounds start decoding at once); the last 10 % belong
// to the end, 0.2 s before the end handler runs.
class LoadingLayer : public KroLayer, public TexturePreLoadCallBack {
  public:
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kEndDelay = 0.2f;
    static constexpr float kLoadedShare = 90.f;

    LoadingLayer(LoadingIntent intent, int value);
    ~LoadingLayer() override;

    void textureLoaded(int left, std::string text) override;
    void loadOver() override;

    void startOuterLoading(float dt);
    void startInnerLoading(float dt);
    void barSideFallowTick(float dt);
    void goToMainPage(float dt);
    void goToSection(float dt);
    void goToSectionPage(float dt);
    void goToSeasonPage(float dt);

    engine::ProgressTimer* getProgress() const { return progress; }
    engine::Sprite* getNeedle() const { return needle; }
    int getTaskCount() const { return taskCount; }
    LoadingIntent getIntent() const { return intent; }
    int getIntentValue() const { return intentValue; }

    // The sound effects the launch loading preloads, in order.
    static const char* const kEffectSounds[];
    static const int kEffectSoundCount;

  private:
    void createOutterLoading();
    void createInnerLoading();
    void scheduleStart(void (LoadingLayer::*handler)(float));
    void scheduleEnd(void (LoadingLayer::*handler)(float));
    void preloadEffectSounds();
    void prefetchLaunchPictures();

    engine::ProgressTimer* progress = nullptr;  // a child
    engine::Sprite* needle = nullptr;           // a child; null on the outer screen
    int taskCount = 0;
    LoadingIntent intent;
    int intentValue;
};
