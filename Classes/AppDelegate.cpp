#include "AppDelegate.h"

#include <memory>

#include "DataPool.h"
#include "DeviceAdapter.h"
#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameRecover.h"
#include "LoadingLayer.h"
#include "Music.h"
#include "PlatformBridge.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"

std::unique_ptr<engine::Application> createGameApplication() {
    return std::make_unique<AppDelegate>();
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    GameRecover::finishAutosaves();
    engine::AudioEngine::getInstance()->end();
}

bool AppDelegate::didFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->attachView();
    director->enableRetinaDisplay(g_NeedRetina);

    engine::log("AppDelegate::didFinishLaunching --> init crash report");
    InitCrashReport();

    DataPool::getPool()->login(GameInforEditer::getGameInfor()->getClientId());

    engine::Scene* scene = engine::Scene::create();
    auto* loading = new LoadingLayer(Loading_Start, -1);
    scene->addChild(loading);
    loading->release();
    director->runWithScene(scene);
    return true;
}

bool AppDelegate::hasGameOnScreen() {
    GameDirector* gameDirector = GameDirector::getDirector();
    return gameDirector->getBaseLayer() != nullptr || gameDirector->isInMainPage();
}

void AppDelegate::didEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    GameInforEditer::getGameInfor()->saveSessonInforList();
    // Before the game is on screen (the launch loading screen) there is nothing to save, and a
    // dump would replace a pending save with an empty inventory and no window.
    if (!hasGameOnScreen()) {
        engine::log(
            "Infor : AppDelegate::didEnterBackground --> no game on screen, nothing dumped");
        return;
    }
    GameRecover::getRecover()->dumpRecoverFile();
}

void AppDelegate::willEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    // The engine resumed the music at its remembered volume: setting the mute states again
    // brings both volumes back in line with them.
    Music* music = Music::sharedMusicPlayer();
    music->setBackgroundMute(music->isBackgroundMute());
    music->setEffectiveMute(music->isEffectiveMute());
}

void AppDelegate::didPressBack() {
    GameDirector::getDirector()->onBackPressed();
}

void AppDelegate::didChangeViewSize() {
    GameDirector::getDirector()->fitToWindow();
}
