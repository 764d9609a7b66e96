#include "GameDirector.h"

#include "CommunicateLayer.h"
#include "GameAssert.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "KroLayer.h"
#include "MainLayer.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ResourcePathManager.h"
#include "ToolLayer.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {
const char* const kSource = "jni/../../Classes/GameDirector";
constexpr float kMarkerFadeSeconds = 0.3f;

void runScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}
}  // namespace

GameDirector* GameDirector::getDirector() {
    static GameDirector* director = new GameDirector();
    return director;
}

GameDirector::GameDirector() {
    engine::log("GameDirector --> construct!");
    // The bars lay themselves out from the screen edges in design space, which needs the
    // world offset that a game scene sets. The first game scene is built only later, so a
    // throw-away one sets it now; otherwise every launch would raise the adapter's assertion.
    GameScene::createScene();
    toolLayer = ToolLayer::createLayer();
    communicateLayer = CommunicateLayer::createLayer();
    touchLayer = KroLayer::create();
    clickMarker = engine::Sprite::create(ResourcePathManager::getManager()->getPath("click.png"));
    touchLayer->addChild(clickMarker);
    clickMarker->setOpacity(0);
    GameLayerFactory::getFactory();
}

int GameDirector::getCurrentBaseGameWindTag() const {
    if (!baseLayer || !baseLayer->getGameWind())
        return -1;
    return baseLayer->getGameWind()->getTag();
}

PopupLayer* GameDirector::popupLayer() const {
    if (!scene)
        return nullptr;
    return dynamic_cast<PopupLayer*>(scene->getChildByTag(kPopupTag));
}

int GameDirector::getCurrentPopGameWindTag() const {
    PopupLayer* pop = popupLayer();
    if (!pop || !pop->getGameWind())
        return -1;
    return pop->getGameWind()->getTag();
}

void GameDirector::moveInto(engine::Node* layer, GameScene* scene, int zOrder, int tag) {
    engine::RefPtr<engine::Node> keep(layer);
    // Without cleanup, so the layer's slides and timers carry on in the new scene.
    if (layer->getParent())
        layer->removeFromParent(false);
    scene->addChild(layer, zOrder, tag);
    layer->setVisible(true);
}

void GameDirector::createBaseLayer(GameScene* target, bool withToolBar, bool withMessageBar) {
    if (!target)
        return;
    if (withMessageBar && communicateLayer)
        moveInto(communicateLayer.get(), target, 2, kMessageBarTag);
    if (withToolBar && toolLayer)
        moveInto(toolLayer.get(), target, 2, kToolBarTag);
    moveInto(touchLayer.get(), target, 3, kTouchLayerTag);
}

void GameDirector::swapWind(GameWind* wind) {
    if (!wind) {
        GameAssert::raise(kSource, "swapWind", 180);
        return;
    }
    GameScene* next = GameScene::createScene();
    scene = next;
    sceneRef = next;
    createBaseLayer(next, true, true);
    auto* layer = new PopupLayer(wind);
    baseLayer = layer;
    next->addChild(layer);
    layer->release();
    next->fillLetterbox(layer->getPopBase());
    runScene(next);
}

void GameDirector::popUp(GameWind* wind) {
    if (!wind) {
        GameAssert::raise(kSource, "popUp", 195);
        return;
    }
    if (!scene) {
        engine::log("Waring GameDirector::popUp : no scene to show window %d over", wind->getTag());
        return;
    }
    auto* layer = new PopupLayer(wind);
    scene->addChild(layer, 1, kPopupTag);
    layer->release();
    if (baseLayer)
        baseLayer->setTouchEnabled(false);
}

void GameDirector::dissmissPop() {
    if (PopupLayer* pop = popupLayer()) {
        pop->setTouchEnabled(false);
        scene->removeChild(pop, true);
    }
    if (baseLayer)
        baseLayer->setTouchEnabled(true);
}

void GameDirector::backPressed() {
    PopupLayer* pop = popupLayer();
    if (pop && pop->closeByBack()) {
        engine::log("GameDirector::backPressed --> closed the close-up");
        return;
    }
    engine::log("GameDirector::backPressed --> nothing to close, back ignored");
}

void GameDirector::mainPage() {
    // The menu shows none of the shared layers; they are taken off the game scene without
    // cleanup, so their timers (the message bar's queue) pause now and go on with the next
    // game scene instead of dying with this one.
    for (engine::Node* shared : {static_cast<engine::Node*>(toolLayer.get()),
                                 static_cast<engine::Node*>(communicateLayer.get()),
                                 static_cast<engine::Node*>(touchLayer.get())}) {
        if (shared && shared->getParent())
            shared->removeFromParent(false);
    }
    GameScene* next = GameScene::createScene();
    scene = next;
    sceneRef = next;
    baseLayer = nullptr;
    MainLayer* menu = MainLayer::create();
    next->addChild(menu, 0, kMainMenuTag);
    next->fillLetterbox(menu->getBackground());
    runScene(next);
}

bool GameDirector::isInMainPage() const {
    return scene && scene->getChildByTag(kMainMenuTag) != nullptr;
}

void GameDirector::action() {
    swapWind(GameLayerFactory::getFactory()->getGameWind(kStartWindTag));
}

void GameDirector::makeNewAndJump(bool fromStart) {
    GameWind* base = nullptr;
    GameWind* pop = nullptr;
    if (baseLayer && scene) {
        base = baseLayer->getGameWind();
        if (PopupLayer* layer = popupLayer())
            pop = layer->getGameWind();
    }
    clearAllBufferData();
    if (fromStart) {
        action();
        return;
    }
    if (!base) {
        GameAssert::raise(kSource, "makeNewAndJump", 107);
        return;
    }
    swapWind(base);
    if (pop)
        popUp(pop);
}

void GameDirector::clearAllBufferData() {
    engine::log(
        "GameDirector::clearAllBufferData-----> will clear GameLogic,recreate toolLayer,reset "
        "GameLayerFactory GameWindGame");
    GameLogic::getLogic()->clearBufferData();
    if (toolLayer) {
        toolLayer->removeFromParent(true);
        toolLayer.reset();
    }
    if (communicateLayer)
        communicateLayer->setText("", true, false);
    toolLayer = ToolLayer::createLayer();
    scene = nullptr;
    sceneRef.reset();
    GameLayerFactory::getFactory()->resetGameWindData();
}

void GameDirector::setFingerprintPos(engine::Vec2 point) {
    if (!clickMarker)
        return;
    clickMarker->setPosition(touchLayer->convertToNodeSpace(point));
    clickMarker->stopAllActions();
    clickMarker->setOpacity(255);
    clickMarker->runAction(
        engine::EaseIn::create(engine::FadeTo::create(kMarkerFadeSeconds, 0), 1.0f));
}

void GameDirector::forgetLayer(const PopupLayer* layer) {
    if (layer && baseLayer == layer)
        baseLayer = nullptr;
}
